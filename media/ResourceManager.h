#pragma once
// Resources by kind and name from resource scripts. Objects are made on the first request and shared by every
// caller; they stay the manager's: callers never delete them, and they go with the manager.

#include "media/ResDesc.h"
#include "platform/engine/Engine.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Animation;
class Font;
class Sprite;

class ResourceManager {
public:
    // Reads `scriptName` (a null name reads nothing).
    explicit ResourceManager(const char* scriptName);
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Adds the resources of another script beside those already held.
    void ChangeScript(const char* scriptName);
    // Frees and forgets every resource; pointers handed out before become invalid.
    void RemoveAll();
    // Frees every object made so far (pictures, sprites, sounds...) but keeps the resources declared: a later
    // request makes its object anew. Pointers handed out before become invalid.
    void FreeObjects();

    // The missing-resource lines below are each followed by one naming the resource scripts looked in and, when a
    // ResourceRequester scope is open, the file that asked.
    // Logs "Can't find resource: %s" and returns null when the name is not declared.
    Sprite* GetSprite(const char* name);
    // Returns null, silently, when the name is not declared.
    Animation* GetAnimation(const char* name);
    // Logs "Can't find resource: %s" and returns null when the name is not declared.
    Font* GetFont(const char* name);
    // A declared texture, else a picture file of that name, which is then declared; 0 with the log line
    // "Can't find resource: %s" when neither exists. A picture file that is not there is followed by a line
    // naming the declaration that names it.
    HTEXTURE GetTexture(const char* name, int resgroup = 0);

    // Takes ownership; a later descriptor of the same kind and name is found first.
    void AddDescriptor(ResKind kind, std::unique_ptr<ResDesc> desc);
    // The latest descriptor of that kind whose name equals `name` exactly, or null.
    ResDesc* FindDescriptor(ResKind kind, const char* name) const;
    // The descriptors of one kind in the order they were declared; they stay the manager's.
    std::vector<const ResDesc*> Descriptors(ResKind kind) const;
    // The picture files behind the resources held, each once: declared textures and the picture files that
    // sprites and animations name directly (for Engine::Texture_Prefetch).
    std::vector<std::string> PictureFiles() const;
    // The resource scripts this manager was built from, joined by ", " ("no resource script" when none).
    std::string ScriptNames() const;
    // The declaration that names the picture file `file` (a texture's file, or the picture a sprite, animation or
    // distortion mesh names directly), or null; stays the manager's.
    const ResDesc* DeclarationNaming(const std::string& file) const;

    // The picture file behind the sprite or animation `name` (its declared texture's file, or the file it names),
    // without loading it; empty when there is no such resource.
    std::string PictureFileOf(const char* name) const;
    // The picture files behind the sprites, animations and textures handed out while `use` runs, each once, in the
    // order first asked for: what a part takes in its Load is what it will draw (for Engine::Texture_Prefetch).
    std::vector<std::string> PictureFilesUsedBy(const std::function<void()>& use);

private:
    static constexpr std::size_t MAX_NAMED_SCRIPTS = 4;
    void LogWhereMissing(const char* what, const char* name) const;
    // The help line after a picture file that is not there: which declaration names it, or that none does.
    void LogMissingPicture(const char* file) const;
    // While PictureFilesUsedBy runs: notes the picture file behind the texture of that name.
    void NoteTexture(const std::string& texture);
    // The picture file behind the texture of that name: a declared texture's file, else the name itself.
    const std::string& TextureFile(const std::string& texture) const;

    struct Noted {
        std::vector<std::string> files;
        std::set<std::string> seen;
    };

    std::array<std::vector<std::unique_ptr<ResDesc>>, RES_KIND_COUNT> m_lists; // each in the order added
    Noted* m_noted = nullptr; // set while PictureFilesUsedBy runs
    EngineRef m_engine;
    std::vector<std::string> m_scripts; // the scripts read, in order; at most MAX_NAMED_SCRIPTS
};
