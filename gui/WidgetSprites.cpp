/*
 * Fetches widget pictures either from a resource manager or, without one, by loading the .png
 * straight into the engine. In that case the texture and a full-size sprite are kept here until
 * Clear, which the destructor also runs.
 */
#include "gui/WidgetSprites.h"

#include "media/ResourceManager.h"
#include "media/ResourceRequester.h"
#include "media/Sprite.h"

namespace gui {

WidgetSprites::~WidgetSprites() {
    Clear();
}

Sprite* WidgetSprites::Fetch(ResourceManager* resources, const std::string& name) {
    Sprite* sprite = nullptr;
    if (resources) {
        sprite = resources->GetSprite(name.c_str());
    } else if (m_engine.get()) {
        const std::string file = name + ".png";
        const HTEXTURE texture = m_engine->Texture_Load(file.c_str(), 0, false);
        if (!texture) {
            m_engine->System_Log("Can't find resource: %s", file.c_str());
            LogPictureRefusal(m_engine.get(), file.c_str());
            m_engine->System_Log("Picture file '%s' does not load%s", file.c_str(),
                                 ResourceRequester::AskedBy().c_str());
            return nullptr;
        }
        m_textures.push_back(texture);
        const auto width = static_cast<float>(m_engine->Texture_GetWidth(texture));
        const auto height = static_cast<float>(m_engine->Texture_GetHeight(texture));
        // The sprite covers the whole texture, from (0, 0) to its width and height.
        m_sprites.push_back(std::make_unique<Sprite>(texture, 0.0f, 0.0f, width, height));
        sprite = m_sprites.back().get();
    }
    if (sprite) sprite->SetHotSpot(sprite->GetWidth() * 0.5f, sprite->GetHeight() * 0.5f);
    return sprite;
}

void WidgetSprites::Clear() {
    // The sprites go before their textures are freed, so none is left pointing at a freed texture.
    m_sprites.clear();
    if (m_engine.get())
        for (HTEXTURE texture : m_textures) m_engine->Texture_Free(texture);
    m_textures.clear();
}

} // namespace gui
