#pragma once
// The flowers mini-game ("CrazyFlowers"): flowers of four kinds keep growing, blooming and withering on their
// spots; the player takes one in full bloom, carries it on the cursor and drops it into the basket of its kind.
// The puzzle is solved when every basket is full. A flower dropped elsewhere is lost; nothing can be lost for
// good, and Skip does nothing.

#include "minigames/flowers/FlowersPieces.h"
#include "minigames/MiniGame.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class Sprite;
class StringTable;

namespace minigames {

class CrazyFlowers : public MiniGame {
public:
    static constexpr int TYPE = 14;

    // Reads "ResourcePath", "DownTimeBorder", "UpTimeBorder", "Flowers" and "Baskets" from the settings state.
    explicit CrazyFlowers(LuaVM& settings);
    ~CrazyFlowers() override;

    std::string SaveSettings() override;
    int GetType() override { return TYPE; }
    int GetState() override { return m_state; }
    void Skip() override {}
    void Render() override;
    void EditRender() override;
    void Update(float dt, const Vector2& cursor) override;
    void EditUpdate(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;
    void EditLButtonDown(const Vector2& cursor) override;
    void OnLButtonUp(const Vector2& cursor) override;
    void EditLButtonUp(const Vector2& cursor) override;
    // "0" adds a spot at the cursor, "1" to "4" a basket of kind 0 to 3.
    void EditKeyDown(int key) override;

    int GetDownTimeBorder() const { return m_downTimeBorder; }
    int GetUpTimeBorder() const { return m_upTimeBorder; }
    const std::string& GetResourcePath() const { return m_resourcePath; }
    const std::vector<std::unique_ptr<FlowerSpot>>& GetSpots() const { return m_spots; }
    const std::vector<std::unique_ptr<FlowerBasket>>& GetBaskets() const { return m_baskets; }
    // The kind of the flower on the cursor, or -1.
    int GetCarriedKind() const { return m_carriedKind; }
    // The sprite drawn at the cursor while a flower is carried (the resource manager's), or null.
    const Sprite* GetCarried() const { return m_carried; }

private:
    void AddSpot(const Vector2& centre);
    void AddBasket(const Vector2& position, int kind);

    Sprite* m_carried = nullptr; // the resource manager's; null while nothing is carried or when missing
    FlowerSpot* m_pickedSpot = nullptr;
    FlowerBasket* m_pickedBasket = nullptr;
    std::unique_ptr<ResourceManager> m_resources; // declared before the pieces, which use it
    std::string m_resourcePath;
    Vector2 m_cursor;
    Vector2 m_lastCursor;
    int m_carriedKind = -1;
    int m_downTimeBorder = 50; // hundredths of a second
    int m_upTimeBorder = 150;
    int m_state = MINIGAME_PLAYING;
    std::vector<std::unique_ptr<FlowerSpot>> m_spots;
    std::vector<std::unique_ptr<FlowerBasket>> m_baskets;
    EngineRef m_engine;
};

// The maker the factory calls for "CrazyFlowers".
std::unique_ptr<MiniGame> MakeFlowersGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
