#pragma once
// What every mini-game kind reads first from its settings state: "ResourcePath", and the resource manager that
// the kind builds on it. The kind's own keys are read with GetLuaField (luaVM/LuaReaders.h), each into a member
// that already holds its default, so a missing or mistyped key keeps the default.

#include <memory>
#include <string>

class LuaVM;
class ResourceManager;

namespace minigames {

// Reads "ResourcePath" into `path` (unchanged when missing) and, when it is present and not empty, returns a
// resource manager on that script, which the kind owns; otherwise null (every lookup then finds nothing).
std::unique_ptr<ResourceManager> LoadKindResources(LuaVM& settings, std::string& path);

} // namespace minigames
