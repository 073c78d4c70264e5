#pragma once
// The broken-picture mini-game: a picture cut into a grid of equal pieces that start shuffled. The player
// selects a piece, then clicks another one, and the two glide to each other's places; the puzzle is solved when
// every piece is back in its place.

#include "minigames/MiniGame.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class StringTable;

namespace minigames {

class PicturePiece;

class BrokenPicture : public MiniGame {
public:
    // Reads "Delta", "ResourcePath", "Name" and "FieldSize" from the settings state, cuts the picture and
    // shuffles the pieces with the engine's random numbers.
    BrokenPicture(LuaVM& settings, Font* font, StringTable* strings);
    ~BrokenPicture() override;

    std::string SaveSettings() override;
    int GetType() override;
    int GetState() override { return m_state; }
    void Skip() override {}
    void Render() override;
    void Update(float dt, const Vector2& cursor) override;
    void EditUpdate(float dt, const Vector2& cursor) override { Update(dt, cursor); }
    void OnLButtonDown(const Vector2& cursor) override;
    // Layout editing: A/D move the picture left/right by a pixel, W/S down/up.
    void EditKeyDown(int key) override;

    // The pieces row by row from the top left, for inspection; they stay the game's.
    const std::vector<std::unique_ptr<PicturePiece>>& GetPieces() const { return m_pieces; }
    const Vector2& GetDelta() const { return m_delta; }

private:
    void CutPicture();
    void Shuffle();
    PicturePiece* PieceAt(const Vector2& point) const;
    bool AnyMoving() const;
    void MoveAll(const Vector2& offset);

    std::unique_ptr<ResourceManager> m_resources;
    Vector2 m_delta;
    Vector2 m_fieldSize;
    std::string m_resourcePath;
    std::string m_name;
    int m_state = MINIGAME_PLAYING;
    std::vector<std::unique_ptr<PicturePiece>> m_pieces;
};

// The maker the factory uses for "BrokenPicture".
std::unique_ptr<MiniGame> MakeBrokenPicture(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
