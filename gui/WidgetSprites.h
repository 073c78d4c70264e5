#pragma once
// The pictures of one widget, fetched by the widget load rule: from the GUI resource manager when there is one
// (the sprites stay the manager's), otherwise made from the picture file "<name>.png" (the sprites and their
// textures are kept here and freed with the widget).

#include "platform/engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

class ResourceManager;
class Sprite;

namespace gui {

class WidgetSprites {
public:
    WidgetSprites() = default;
    ~WidgetSprites();
    WidgetSprites(const WidgetSprites&) = delete;
    WidgetSprites& operator=(const WidgetSprites&) = delete;

    // The picture `name`, with its hot spot at its centre, or null when it is missing (the manager logs it, or
    // "Can't find resource: <name>.png" is logged). Valid until Clear or the end of this object when made
    // here, until the manager goes otherwise.
    Sprite* Fetch(ResourceManager* resources, const std::string& name);
    // True when some sprite was made here rather than taken from a manager.
    bool OwnsAny() const { return !m_sprites.empty(); }
    // Frees the sprites and textures made here.
    void Clear();

private:
    std::vector<std::unique_ptr<Sprite>> m_sprites;
    std::vector<HTEXTURE> m_textures;
    EngineRef m_engine;
};

} // namespace gui
