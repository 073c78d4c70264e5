#pragma once
// The pipe-network mini-game ("Pipes"): a grid of square pieces (sources, targets, walls and pipes) that the
// player turns a quarter turn at a time. Water runs from every source through facing open sides; the puzzle is
// solved when every target is filled (game type 0) or when every piece but walls and targets has water at each
// of its open sides (game type 1).

#include "minigames/MiniGame.h"
#include "minigames/pipes/PipesSquare.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class Sprite;
class StringTable;

namespace minigames {

class ModePipe : public MiniGame {
public:
    // Reads the settings from `settings` (already run); the font and the string table are not used.
    ModePipe(LuaVM& settings, Font* font, StringTable* strings);
    ~ModePipe() override;

    std::string SaveSettings() override;
    int GetType() override;
    int GetState() override;
    void Skip() override;

    void Render() override;
    void Update(float dt, const Vector2& cursor) override;
    // Turns the piece under the point anticlockwise (with a sound) / clockwise.
    void OnLButtonDown(const Vector2& cursor) override;
    void OnAltButtonDown(const Vector2& cursor) override;

    void EditRender() override;
    void EditUpdate(float dt, const Vector2& cursor) override;
    void EditLButtonDown(const Vector2& cursor) override;
    void EditAltButtonDown(const Vector2& cursor) override;
    void EditKeyDown(int key) override;

    // Recomputes which pieces the water reaches and which are complete.
    void Flood();

    // The pieces in settings order; valid until the next layout-editor rebuild.
    const std::vector<std::unique_ptr<PipeSquare>>& GetSquares() const { return m_squares; }
    int GetSquaresInLine() const { return m_squaresInLine; }
    int GetSquaresInColumn() const { return m_squaresInColumn; }
    float GetSquareSize() const { return m_squareSize; }
    int GetGameType() const { return m_gameType; }
    const std::vector<std::string>& GetSprites() const { return m_sprites; }
    const std::string& GetFrozeSprite() const { return m_frozeSprite; }
    const std::string& GetResourcePath() const { return m_resourcePath; }
    // The kind's resource manager, null without "ResourcePath".
    ResourceManager* GetResources() const { return m_resources.get(); }

private:
    enum : int { STATE_PLAYING = 0, STATE_SOLVED = 3, STATE_SKIPPED = 4 };

    void ReadSquares(LuaVM& settings, std::vector<PipeSquareInfo>& out);
    bool IsSolved() const;
    // Whether the neighbour on `side` of the piece at `index` passes water to it.
    bool PassesWater(std::size_t index, int side) const;
    void RebuildGrid();

    int m_state = STATE_PLAYING;
    int m_squaresInLine = 3;
    int m_squaresInColumn = 3;
    float m_squareSize = 64.0f;
    std::vector<std::unique_ptr<PipeSquare>> m_squares;
    std::vector<std::string> m_sprites;
    std::string m_frozeSprite;
    Sprite* m_frozePicture = nullptr; // the resource manager's
    std::unique_ptr<ResourceManager> m_resources;
    std::string m_resourcePath;
    int m_gameType = 0;
};

// The maker that the mini-game factory calls for "Pipes".
std::unique_ptr<MiniGame> MakePipesGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
