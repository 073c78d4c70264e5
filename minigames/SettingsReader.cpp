#include "minigames/SettingsReader.h"

#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"

namespace minigames {

std::unique_ptr<ResourceManager> LoadKindResources(LuaVM& settings, std::string& path) {
    if (!GetLuaField(settings.GetState(), 0, "ResourcePath", path) || path.empty()) return nullptr;
    return std::make_unique<ResourceManager>(path.c_str());
}

} // namespace minigames
