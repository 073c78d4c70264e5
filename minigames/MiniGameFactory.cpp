#include "minigames/MiniGameFactory.h"

#include "luaVM/LuaVM.h"
#include "media/ResourceRequester.h"
#include "minigames/SettingsReader.h"
#include "platform/engine/Engine.h"

namespace minigames {

namespace {
// The kinds this build knows, by type number; an empty entry builds nothing.
std::array<MiniGameMaker, MINIGAME_KIND_COUNT>& Makers() {
    static std::array<MiniGameMaker, MINIGAME_KIND_COUNT> makers;
    return makers;
}
// Why a settings file that ran gives no mini-game, for the game maker: the kind it names, or that it names none.
void ReportNoKind(lua_State* state, const std::string& fileName, bool named, const std::string& kind, int type) {
    std::string names;
    for (int i = 0; i < MINIGAME_KIND_COUNT; ++i) {
        if (i == CODE_LOCK_TYPE) continue;
        names += (names.empty() ? "" : ", ") + std::string(MiniGameTypeNames[static_cast<std::size_t>(i)]);
    }
    EngineRef engine;
    if (type == CODE_LOCK_TYPE) {
        engine->System_Log("%s: MiniGameType \"%.60s\" has no mini-game in this runtime; no mini-game is made",
                           fileName.c_str(), kind.c_str());
        return;
    }
    if (named) {
        engine->System_Log("%s: MiniGameType \"%.60s\" is not a kind of mini-game (%s); no mini-game is made",
                           fileName.c_str(), kind.c_str(), names.c_str());
        return;
    }
    // A value that is there but is no text was told by the settings reader.
    if (!state || !PushLuaField(state, 0, "MiniGameType")) return;
    const bool missing = IsLuaNil(state, -1);
    LuaPop(state, 1);
    if (missing) engine->System_Log("%s: MiniGameType is missing; no mini-game is made", fileName.c_str());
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
    // What the settings file names (its kind's resources, a key that does not read) is asked for by it.
    const ResourceRequester asker(fileName);
    settings->RunScript(path.c_str(), packAttached);

    std::string kind;
    const bool named = ReadSetting(settings->GetState(), "MiniGameType", kind);
    const int type = FindMiniGameType(kind);
    if ((type == MINIGAME_KIND_COUNT || type == CODE_LOCK_TYPE) && settings->LastScriptFound())
        ReportNoKind(settings->GetState(), fileName, named, kind, type);
    std::unique_ptr<MiniGame> game;
    if (type < MINIGAME_KIND_COUNT && type != CODE_LOCK_TYPE) {
        const MiniGameMaker& maker = Makers()[static_cast<std::size_t>(type)];
        if (maker) game = maker(*settings, font, strings);
    }
    settings->Close();
    return game;
}

} // namespace minigames
