/*
 * Holds one descriptor list per resource kind and answers named requests by searching the newest
 * declaration first. Failed requests are logged with a help line, naming the scripts read and the
 * asking file. PictureFilesUsedBy points m_noted at a local record while a callback runs. Every
 * Get of a sprite, animation or texture then notes its picture file there, so callers can prefetch
 * what a part draws.
 */
#include "media/ResourceManager.h"

#include "media/Animation.h"
#include "media/Font.h"
#include "media/ResourceRequester.h"
#include "media/Sprite.h"

#include <algorithm>
#include <cstring>
#include <set>

ResourceManager::ResourceManager(const char* scriptName) { ChangeScript(scriptName); }

ResourceManager::~ResourceManager() { RemoveAll(); }

void ResourceManager::ChangeScript(const char* scriptName) {
    // A null name is ignored, so the constructor with null reads nothing.
    if (!scriptName) return;
    // Kept to name in the report of a missing resource (a few are enough to say where to look).
    const bool known = std::find(m_scripts.begin(), m_scripts.end(), scriptName) != m_scripts.end();
    // Duplicates are kept out, and the list stops at MAX_NAMED_SCRIPTS names; later scripts are
    // still parsed but not named in reports.
    if (!known && m_scripts.size() < MAX_NAMED_SCRIPTS) m_scripts.emplace_back(scriptName);
    RScript::Parse(this, nullptr, scriptName);
    // Forget which scripts were parsed, so that the same script can be read again later.
    m_lists[static_cast<int>(ResKind::Script)].clear();
}

void ResourceManager::RemoveAll() {
    // Kind by kind in list order, newest first: textures go before the sprites that only hold their handles.
    for (auto& list : m_lists) {
        // Objects are freed first. The pops then destroy each descriptor, whose destructor Free
        // finds nothing left to release.
        for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Free();
        while (!list.empty()) list.pop_back();
    }
}

void ResourceManager::FreeObjects() {
    // In RemoveAll's order: textures go before the sprites that only hold their handles.
    for (auto& list : m_lists)
        for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Free();
}

void ResourceManager::AddDescriptor(ResKind kind, std::unique_ptr<ResDesc> desc) {
    // A null descriptor is ignored.
    if (desc) m_lists[static_cast<int>(kind)].push_back(std::move(desc));
}

ResDesc* ResourceManager::FindDescriptor(ResKind kind, const char* name) const {
    if (!name) return nullptr;
    const auto& list = m_lists[static_cast<int>(kind)];
    // Searched from the back, so a redeclared name resolves to the latest declaration.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->name == name) return it->get();
    return nullptr;
}

Sprite* ResourceManager::GetSprite(const char* name) {
    if (auto* desc = static_cast<RSprite*>(FindDescriptor(ResKind::Sprite, name))) {
        // Noted before Get, so the picture is recorded even though the sprite may already have
        // been made.
        NoteTexture(desc->sprite.texture);
        return desc->Get(this);
    }
    if (m_engine.get()) m_engine->System_Log("Can't find resource: %s", name ? name : "");
    LogWhereMissing("Sprite", name);
    return nullptr;
}

Animation* ResourceManager::GetAnimation(const char* name) {
    if (auto* desc = static_cast<RAnimation*>(FindDescriptor(ResKind::Animation, name))) {
        NoteTexture(desc->sprite.texture);
        return desc->Get(this);
    }
    return nullptr;
}

Font* ResourceManager::GetFont(const char* name) {
    if (auto* desc = static_cast<RFont*>(FindDescriptor(ResKind::Font, name))) return desc->Get(this);
    if (m_engine.get()) m_engine->System_Log("Can't find resource: %s", name ? name : "");
    LogWhereMissing("Font", name);
    return nullptr;
}

HTEXTURE ResourceManager::GetTexture(const char* name, int resgroup) {
    Engine* engine = m_engine.get();
    if (auto* desc = static_cast<RTexture*>(FindDescriptor(ResKind::Texture, name))) {
        // Only the name is noted here; TextureFile later maps it to the declared file.
        NoteTexture(desc->name);
        const HTEXTURE texture = desc->Get(this);
        // A declared texture whose file is missing: only the help line (the request itself was declared).
        if (!texture && engine && engine->Texture_LastRefusal().empty()) LogMissingPicture(desc->filename.c_str());
        return texture;
    }
    if (!engine || !name) return 0;
    // Undeclared names are tried as picture file paths.
    const HTEXTURE texture = engine->Texture_Load(name, 0, false);
    if (!texture) {
        // Every failed load says so, then why: a file that is there but refused gives the engine's reason, one
        // that is not there which declaration names it (or that none does).
        engine->System_Log("Can't find resource: %s", name);
        if (!LogPictureRefusal(engine, name)) LogMissingPicture(name);
        return 0;
    }
    // The loaded handle is kept in a new descriptor named after the file. The next request for
    // that name finds it and does not load again, and RemoveAll or FreeObjects releases it through
    // Texture_Free.
    auto desc = std::make_unique<RTexture>();
    desc->name = desc->filename = name;
    desc->resgroup = resgroup;
    desc->mipmap = false;
    desc->Adopt(texture);
    AddDescriptor(ResKind::Texture, std::move(desc));
    NoteTexture(name);
    return texture;
}

std::string ResourceManager::ScriptNames() const {
    if (m_scripts.empty()) return "no resource script";
    std::string names;
    // Scripts "a.res" and "b.res" give "a.res, b.res".
    for (const std::string& script : m_scripts) names += (names.empty() ? "" : ", ") + script;
    return names;
}

void ResourceManager::LogWhereMissing(const char* what, const char* name) const {
    if (!m_engine.get()) return;
    // For example: "Sprite 'hero' is not declared in a.res, b.res", followed by the asking file
    // when a requester scope is open.
    m_engine->System_Log("%s '%s' is not declared in %s%s", what, name ? name : "", ScriptNames().c_str(),
                         ResourceRequester::AskedBy().c_str());
}

const ResDesc* ResourceManager::DeclarationNaming(const std::string& file) const {
    if (file.empty()) return nullptr;
    // Unlike FindDescriptor, this searches in declaration order and checks textures before
    // sprites, animations and distortion meshes, so the first match of that order is reported.
    for (const auto& desc : m_lists[static_cast<int>(ResKind::Texture)])
        if (static_cast<const RTexture*>(desc.get())->filename == file) return desc.get();
    for (ResKind kind : {ResKind::Sprite, ResKind::Animation})
        for (const auto& desc : m_lists[static_cast<int>(kind)])
            if (static_cast<const RSprite*>(desc.get())->sprite.texture == file) return desc.get();
    for (const auto& desc : m_lists[static_cast<int>(ResKind::Distortion)])
        if (static_cast<const RDistort*>(desc.get())->texture == file) return desc.get();
    return nullptr;
}

void ResourceManager::LogMissingPicture(const char* file) const {
    if (!m_engine.get() || !file) return;
    // The file is asked for by name, so being undeclared is no fault: what is wrong is that it is not there.
    if (const ResDesc* desc = DeclarationNaming(file)) {
        // A declaration read from no script names the manager's scripts in place of its own.
        m_engine->System_Log("Picture file '%s' is in neither the pack nor the program folder; %s '%s' of %s "
                             "names it%s",
                             file, ResKindWord(desc->Kind()), desc->name.c_str(),
                             desc->script.empty() ? ScriptNames().c_str() : desc->script.c_str(),
                             ResourceRequester::AskedBy().c_str());
        return;
    }
    const std::string scripts = m_scripts.empty() ? "no resource script" : "no resource of " + ScriptNames();
    m_engine->System_Log("Picture file '%s' is in neither the pack nor the program folder, and %s names it%s", file,
                         scripts.c_str(), ResourceRequester::AskedBy().c_str());
}

std::vector<std::string> ResourceManager::PictureFilesUsedBy(const std::function<void()>& use) {
    Noted noted;
    // Saving and restoring the outer record lets calls nest.
    Noted* const outer = m_noted;
    m_noted = &noted;
    if (use) use();
    m_noted = outer;
    // Files found by an inner call are merged into the enclosing one after its own, without
    // duplicates. With outer {a} and inner {a, b}, outer becomes {a, b}. The inner call still
    // returns {a, b}.
    if (outer)
        for (const std::string& file : noted.files)
            if (outer->seen.insert(file).second) outer->files.push_back(file);
    return std::move(noted.files);
}

const std::string& ResourceManager::TextureFile(const std::string& texture) const {
    const auto* declared = static_cast<const RTexture*>(FindDescriptor(ResKind::Texture, texture.c_str()));
    // The returned reference is either the descriptor's filename or the argument itself, so the
    // argument must outlive its use.
    return declared ? declared->filename : texture;
}

void ResourceManager::NoteTexture(const std::string& texture) {
    if (!m_noted || texture.empty()) return;
    const std::string& file = TextureFile(texture);
    // seen keeps each file once, while files keeps the order of first request.
    if (!file.empty() && m_noted->seen.insert(file).second) m_noted->files.push_back(file);
}

std::string ResourceManager::PictureFileOf(const char* name) const {
    // Sprites are searched before animations, so a sprite wins when both share the name.
    for (ResKind kind : {ResKind::Sprite, ResKind::Animation})
        if (const auto* desc = static_cast<const RSprite*>(FindDescriptor(kind, name)))
            return desc->sprite.texture.empty() ? std::string() : TextureFile(desc->sprite.texture);
    return std::string();
}

std::vector<const ResDesc*> ResourceManager::Descriptors(ResKind kind) const {
    std::vector<const ResDesc*> descriptors;
    for (const auto& desc : m_lists[static_cast<int>(kind)]) descriptors.push_back(desc.get());
    return descriptors;
}

std::vector<std::string> ResourceManager::PictureFiles() const {
    std::vector<std::string> pictures;
    std::set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (!name.empty() && seen.insert(name).second) pictures.push_back(name);
    };
    for (const auto& desc : m_lists[static_cast<int>(ResKind::Texture)])
        add(static_cast<const RTexture*>(desc.get())->filename);
    for (ResKind kind : {ResKind::Sprite, ResKind::Animation}) {
        for (const auto& desc : m_lists[static_cast<int>(kind)]) {
            const std::string& texture = static_cast<const RSprite*>(desc.get())->sprite.texture;
            // A texture naming a declared texture is skipped, because that texture's file was
            // already added above. Sprite texture "bg" declared with file "bg.png" adds only
            // "bg.png".
            if (!FindDescriptor(ResKind::Texture, texture.c_str())) add(texture);
        }
    }
    return pictures;
}
