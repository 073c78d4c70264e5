#include "minigames/MiniGameFactory.h"

#include "luaVM/LuaVM.h"
#include "platform/engine/Engine.h"

namespace minigames {

namespace {
// The kinds this build knows, by type number; an empty entry builds nothing.
std::array<MiniGameMaker, MINIGAME_KIND_COUNT>& Makers() {
    static std::array<MiniGameMaker, MINIGAME_KIND_COUNT> makers;
    return makers;
}
} // namespace

int FindMiniGameType(std::string_view name) {
    for (int i = 0; i < MINIGAME_KIND_COUNT; ++i)
        if (MiniGameTypeNames[static_cast<std::size_t>(i)] == name) return i;
    return MINIGAME_KIND_COUNT;
}

MiniGameMaker RegisterMiniGameKind(int type, MiniGameMaker maker) {
    if (type < 0 || type >= MINIGAME_KIND_COUNT || type == CODE_LOCK_TYPE) return {};
    MiniGameMaker previous = std::move(Makers()[static_cast<std::size_t>(type)]);
    Makers()[static_cast<std::size_t>(type)] = std::move(maker);
    return previous;
}

std::unique_ptr<MiniGame> CreateMiniGame(const std::string& fileName, StringTable* strings, Font* font,
                                         bool packAttached) {
    std::string path = fileName;
    if (!packAttached) {
        EngineRef engine;
        const char* folder = engine->Resource_MakePath(nullptr);
        path = std::string(folder ? folder : "") + fileName;
    }
    // A settings file is data: it runs in a bounded state without libraries (the host functions are there), so a
    // broken one cannot hang a scene change.
    const std::unique_ptr<LuaVM> settings = LuaVM::CreateDataReader();
    settings->RunScript(path.c_str(), packAttached);

    std::string kind;
    GetLuaField(settings->GetState(), 0, "MiniGameType", kind);
    const int type = FindMiniGameType(kind);
    std::unique_ptr<MiniGame> game;
    if (type < MINIGAME_KIND_COUNT && type != CODE_LOCK_TYPE) {
        const MiniGameMaker& maker = Makers()[static_cast<std::size_t>(type)];
        if (maker) game = maker(*settings, font, strings);
    }
    settings->Close();
    return game;
}

} // namespace minigames
