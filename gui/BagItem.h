#pragma once
// One entry of the item bag: the item's picture in its slot (or on the cursor while it is taken), its name plate,
// its counter of collected parts, and the moves that carry it back to its slot.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class NineSpriteFrame;
class ResourceManager;
class Sprite;
class StringTable;
class Tween;

namespace gui {

class ItemRecord;

// What a new bag item is made from; the pointers are the bag's and outlive the item.
struct BagItemSources {
    ResourceManager* itemPictures = nullptr; // null: pictures are files "data/ItemInBag/<name>"
    ResourceManager* gui = nullptr;          // holds the name plate's picture
    StringTable* strings = nullptr;          // item names by key
    Font* font = nullptr;                    // name plates
};

class BagItem {
public:
    enum State { STATE_ORDINARY = 0, STATE_FLYING_IN = 1, STATE_KEY_ON_MOUSE = 2 };
    static constexpr float FIT_SIZE = 64.0f;

    // `record` (may be null) is the bag's record of an item collected in parts, and `partIndex` the part this
    // item starts with.
    BagItem(const Vector2& position, const std::string& name, int slot, const ItemRecord* record, int partIndex,
            int state, const BagItemSources& sources);
    ~BagItem();
    BagItem(const BagItem&) = delete;
    BagItem& operator=(const BagItem&) = delete;

    void Update(float dt, const Vector2& mouse);
    // In its slot: nothing while it flies in; a taken item shows faintly.
    void Render();
    // On the cursor at `point`.
    void RenderAt(const Vector2& point);
    // The name plate `deltaName` pixels above the item, with the name and the parts counter.
    void RenderName(float deltaName);

    // One more part came in.
    void AddPart(const std::string& part);
    // Flies back from `from` to its slot, shrinking from 0.75 to 0.5 and turning a quarter, with the particle
    // effect `effectName` (none when empty).
    void FlyTo(const Vector2& from, const std::string& effectName);
    void StartGrowIn();
    void Take();
    void Release();
    // Moves the item (and where a running move ends) by `delta`.
    void Shift(const Vector2& delta);

    // The record's name for an item collected in parts, else its own.
    const std::string& GetName() const;
    const std::string& GetOwnName() const { return m_name; }
    const std::vector<std::string>& GetCollectedParts() const { return m_parts; }
    bool IsComplete() const { return m_collected >= m_total; }
    bool HasRecord() const { return m_record != nullptr; }
    const ItemRecord* GetRecord() const { return m_record; }
    bool Contains(const Vector2& point) const;

    int slot = 0;
    int state = STATE_ORDINARY;
    bool taken = false;
    bool wobble = false;

    bool IsMoving() const { return m_move != nullptr; }
    bool IsHover() const { return m_hover; }
    const Vector2& GetPosition() const { return m_position; }
    const Vector2& GetScale() const { return m_scale; }
    const Vector2& GetBaseScale() const { return m_baseScale; }
    std::uint32_t GetColor() const { return m_color; }
    float GetAngle() const { return m_angle; }
    const std::wstring& GetCounterText() const { return m_counter; }
    const std::wstring& GetNameText() const { return m_nameText; }
    const Sprite* GetPicture() const { return m_picture.get(); }
    int GetEmitter() const { return m_emitter; }
    bool HasNamePlate() const { return m_namePlate != nullptr; }
    // Width and height of the name plate, (0, 0) without one.
    Vector2 GetNamePlateSize() const;

private:
    void LoadPicture(ResourceManager* itemPictures);
    void RebuildCounter();

    EngineRef m_engine;
    std::unique_ptr<Sprite> m_picture;
    HTEXTURE m_texture = 0; // the picture's file texture, freed with the item
    std::unique_ptr<NineSpriteFrame> m_namePlate;
    const ItemRecord* m_record = nullptr;
    Font* m_font = nullptr;
    std::unique_ptr<Tween> m_move;
    Vector2 m_target;
    Vector2 m_scale{1.0f, 1.0f};
    Vector2 m_baseScale{1.0f, 1.0f};
    Vector2 m_position;
    Vector2 m_mouse;
    float m_angle = 0.0f;
    std::uint32_t m_color = 0xFFFFFFFFu;
    bool m_hover = false;
    int m_collected = 1;
    int m_total = 0;
    float m_growClock = -1.0f;
    std::wstring m_counter;
    std::wstring m_nameText;
    std::string m_name;
    std::vector<std::string> m_parts;
    int m_emitter = -1;
};

} // namespace gui
