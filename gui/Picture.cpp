/*
 * Draws one sprite at its centre and reports its rectangle from the sprite size. Load must run
 * first; until then the size and rectangle are empty.
 */
#include "gui/Picture.h"

#include "media/Sprite.h"

namespace gui {

Picture::Picture(const std::string& pictureName, const Vector2& pos) : m_pictureName(pictureName) {
    x = pos.x;
    y = pos.y;
}

Picture::~Picture() = default;

void Picture::Load(ResourceManager* resources, Font* /*font*/, StringTable* /*strings*/) {
    // Clearing first drops sprites owned from an earlier Load before fetching again.
    m_ownSprites.Clear();
    m_sprite = m_ownSprites.Fetch(resources, m_pictureName);
    ownsSprites = m_ownSprites.OwnsAny();
}

void Picture::Render() {
    if (m_sprite) m_sprite->Render(x, y);
}

bool Picture::Update(const Vector2* /*mouse*/, float /*dt*/) {
    // Never reports a change, since the picture has nothing to update.
    return false;
}

void Picture::Move(const Vector2* delta) {
    if (!delta) return;
    x += delta->x;
    y += delta->y;
}

void Picture::GetRect(Rect* out) const {
    if (!out) return;
    Vector2 size;
    GetSize(&size);
    *out = Rect(Vector2(x, y), size.x, size.y);
}

void Picture::GetSize(Vector2* out) const {
    if (!out) return;
    *out = m_sprite ? Vector2(m_sprite->GetWidth(), m_sprite->GetHeight()) : Vector2();
}

} // namespace gui
