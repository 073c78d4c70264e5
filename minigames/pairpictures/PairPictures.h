#pragma once
// The pair-pictures mini-game: a grid of face-down cards on which every picture appears twice. The player turns
// two cards over; equal pictures vanish, different ones turn back; the game is solved when every card is gone.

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

class PairCard;

class ModePair : public MiniGame {
public:
    // Reads "ResourcePath", "ShirtName", "NumberOfLines", "NumberOfColumns", "Pictures", "WrongPairTime" and
    // "RightPairTime", lays the cards out, deals the pictures in pairs and shuffles them with the engine's random
    // numbers.
    ModePair(LuaVM& settings, Font* font, StringTable* strings);
    ~ModePair() override;

    std::string SaveSettings() override;
    int GetType() override;
    int GetState() override { return m_state; }
    void Skip() override { m_state = MINIGAME_SKIPPED; }
    void Render() override;
    void Update(float dt, const Vector2& cursor) override;
    // The cards react and turn as in play, whatever the state, and the game never counts as solved.
    void EditUpdate(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;

    // The back of every card: the resource manager's sprite or one the game owns; null without resources.
    Sprite* GetShirt() const { return m_shirt; }
    // The cards in creation order, for inspection; they stay the game's.
    const std::vector<std::unique_ptr<PairCard>>& GetCards() const { return m_cards; }
    // The card under the cursor at the last update, or null.
    const PairCard* GetHovered() const { return m_hovered; }

private:
    // The seconds under `key`, from 0 to 10; anything else is logged (with `otherwise`, what happens instead) and
    // gives 0, as does a missing key.
    static float ReadPairTime(LuaVM& settings, const char* key, const char* otherwise);
    void LayOut();
    void Deal();
    void Shuffle();
    void HoverAndTurn(float dt, const Vector2& cursor);
    void CheckOpenPair();
    // True when a press on `card` (may be null) would turn it up.
    bool CanTurnUp(const PairCard* card) const;

    int m_state = MINIGAME_PLAYING;
    int m_lines = 0;   // cards per row
    int m_columns = 0; // number of rows
    std::vector<std::unique_ptr<PairCard>> m_cards;
    PairCard* m_hovered = nullptr;
    std::vector<std::string> m_pictures;
    std::string m_resourcePath;
    Sprite* m_shirt = nullptr;
    std::unique_ptr<Sprite> m_ownShirt; // the plain back made when "ShirtName" is empty
    std::string m_shirtName;
    std::unique_ptr<ResourceManager> m_resources;
    // Seconds a wrong pair stays face up before it turns back ("WrongPairTime") and a right pair before it
    // vanishes ("RightPairTime"); 0 judges the pair at once.
    float m_wrongPairTime = 0.0f;
    float m_rightPairTime = 0.0f;
};

// The maker the factory uses for "PairPictures".
std::unique_ptr<MiniGame> MakePairPictures(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
