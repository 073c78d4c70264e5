#pragma once
// The picture of an item flying into the bag: it rests where it was made, flies in a straight line to a target
// while shrinking to half size, then fades out within a tenth of a second at the target.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <string>

class ResourceManager;
class Sprite;

namespace gui {

// An item's picture for a flight: a copy of the bag's sprite of that name when `itemPictures` is given (null when it
// has none), else the file "data/ItemInBag/<name>" loaded for the flight alone (`ownTexture`, 0 when missing).
struct ItemPicture {
    std::unique_ptr<Sprite> picture;
    HTEXTURE ownTexture = 0;
};
ItemPicture LoadItemPicture(ResourceManager* itemPictures, const std::string& name);

class ItemFlight {
public:
    enum Mode { MODE_RESTING = 0, MODE_FLYING = 1, MODE_VANISHING = 2 };

    // Takes the picture (its hot spot moves to its centre); the flight rests at `from` until FlyTo. When
    // `ownTexture` is not 0 the flight also frees that texture (the picture's file loaded for it alone).
    ItemFlight(std::unique_ptr<Sprite> picture, const Vector2& from, const Vector2& to, float duration,
               const std::string& name, HTEXTURE ownTexture = 0);
    ~ItemFlight();
    ItemFlight(const ItemFlight&) = delete;
    ItemFlight& operator=(const ItemFlight&) = delete;

    // True once, on the step at which the item has arrived and vanished; the flight then rests invisible.
    bool Update(float dt);
    // Drawn at its position at its scale.
    void Render();
    // Starts moving towards `target` in `mode` (MODE_FLYING to fly). The flight leaves from its start point, not
    // from where it stands.
    void FlyTo(int mode, const Vector2* target);
    std::string GetName() const { return m_name; }

    int GetMode() const { return m_mode; }
    const Vector2& GetPosition() const { return m_position; }
    float GetScale() const { return m_scale; }
    Sprite* GetPicture() const { return m_picture.get(); }

private:
    std::unique_ptr<Sprite> m_picture;
    Vector2 m_position;
    Vector2 m_start;
    Vector2 m_target;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_scale = 1.0f;
    int m_mode = MODE_RESTING;
    std::string m_name;
    HTEXTURE m_texture = 0;
    EngineRef m_engine;
};

} // namespace gui
