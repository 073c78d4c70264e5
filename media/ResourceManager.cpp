#include "media/ResourceManager.h"

#include "media/Animation.h"
#include "media/Font.h"
#include "media/Sprite.h"
#include "platform/engine/TexturePrefetch.h"

#include <cstring>
#include <set>

namespace {

// The pictures the script just declared, the picture files its sprites and animations name directly and the
// pages of its fonts are decoded on worker threads while the caller goes on; each is taken when its sprite,
// animation or font first asks.
using DescriptorLists = std::array<std::vector<std::unique_ptr<ResDesc>>, RES_KIND_COUNT>;

void PrefetchNewPictures(const ResourceManager& manager, const DescriptorLists& lists,
                         const std::array<std::size_t, RES_KIND_COUNT>& known, Engine* engine,
                         ResourceManager::Prefetch prefetch) {
    std::vector<std::string> pictures;
    std::set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (!name.empty() && seen.insert(name).second) pictures.push_back(name);
    };
    const auto& textures = lists[static_cast<int>(ResKind::Texture)];
    for (std::size_t i = known[static_cast<int>(ResKind::Texture)]; i < textures.size(); ++i)
        add(static_cast<const RTexture*>(textures[i].get())->filename);
    for (ResKind kind : {ResKind::Sprite, ResKind::Animation}) {
        const auto& list = lists[static_cast<int>(kind)];
        for (std::size_t i = known[static_cast<int>(kind)]; i < list.size(); ++i) {
            const std::string& texture = static_cast<const RSprite*>(list[i].get())->sprite.texture;
            if (!manager.FindDescriptor(ResKind::Texture, texture.c_str())) add(texture);
        }
    }
    // A font's pages are pictures as well; the font file names them.
    const auto& fonts = lists[static_cast<int>(ResKind::Font)];
    for (std::size_t i = known[static_cast<int>(ResKind::Font)]; i < fonts.size(); ++i)
        for (const std::string& page : Font::PageFiles(static_cast<const RFont*>(fonts[i].get())->filename.c_str()))
            add(page);
    if (pictures.empty()) return;
    switch (prefetch) {
    case ResourceManager::Prefetch::Replace: PrefetchTextures(engine, pictures); break;
    case ResourceManager::Prefetch::Add: PrefetchMoreTextures(engine, pictures); break;
    case ResourceManager::Prefetch::AfterStart: PrefetchTexturesAfterStart(engine, pictures); break;
    }
}

} // namespace

ResourceManager::ResourceManager(const char* scriptName, Prefetch prefetch) : m_prefetch(prefetch) {
    ChangeScript(scriptName);
}

ResourceManager::~ResourceManager() { RemoveAll(); }

void ResourceManager::ChangeScript(const char* scriptName) {
    if (!scriptName) return;
    std::array<std::size_t, RES_KIND_COUNT> known{};
    for (std::size_t kind = 0; kind < known.size(); ++kind) known[kind] = m_lists[kind].size();
    RScript::Parse(this, nullptr, scriptName);
    // Forget which scripts were parsed, so that the same script can be read again later.
    m_lists[static_cast<int>(ResKind::Script)].clear();
    PrefetchNewPictures(*this, m_lists, known, m_engine.get(), m_prefetch);
}

void ResourceManager::RemoveAll() {
    // Kind by kind in list order, newest first: textures go before the sprites that only hold their handles.
    for (auto& list : m_lists) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Free();
        while (!list.empty()) list.pop_back();
    }
}

void ResourceManager::AddDescriptor(ResKind kind, std::unique_ptr<ResDesc> desc) {
    if (desc) m_lists[static_cast<int>(kind)].push_back(std::move(desc));
}

ResDesc* ResourceManager::FindDescriptor(ResKind kind, const char* name) const {
    if (!name) return nullptr;
    const auto& list = m_lists[static_cast<int>(kind)];
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->name == name) return it->get();
    return nullptr;
}

Sprite* ResourceManager::GetSprite(const char* name) {
    if (auto* desc = static_cast<RSprite*>(FindDescriptor(ResKind::Sprite, name))) return desc->Get(this);
    if (m_engine.get()) m_engine->System_Log("Can't find resource: %s", name ? name : "");
    return nullptr;
}

Animation* ResourceManager::GetAnimation(const char* name) {
    if (auto* desc = static_cast<RAnimation*>(FindDescriptor(ResKind::Animation, name))) return desc->Get(this);
    return nullptr;
}

Font* ResourceManager::GetFont(const char* name) {
    if (auto* desc = static_cast<RFont*>(FindDescriptor(ResKind::Font, name))) return desc->Get(this);
    if (m_engine.get()) m_engine->System_Log("Can't find resource: %s", name ? name : "");
    return nullptr;
}

HTEXTURE ResourceManager::GetTexture(const char* name, int resgroup) {
    if (auto* desc = static_cast<RTexture*>(FindDescriptor(ResKind::Texture, name))) return desc->Get(this);
    Engine* engine = m_engine.get();
    if (!engine || !name) return 0;
    const HTEXTURE texture = engine->Texture_Load(name, 0, false);
    if (!texture) {
        engine->System_Log("Can't find resource: %s", name);
        return 0;
    }
    auto desc = std::make_unique<RTexture>();
    desc->name = desc->filename = name;
    desc->resgroup = resgroup;
    desc->mipmap = false;
    desc->Adopt(texture);
    AddDescriptor(ResKind::Texture, std::move(desc));
    return texture;
}
