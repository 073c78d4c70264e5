#pragma once
// The train mini-game ("Train"): a grid of square track tiles; a train leaves the start tile at once and runs
// by itself while the player turns tiles a quarter turn by clicking them. It is solved when the train stops in
// the centre of the finish tile; a train that finds no way on explodes and a new one starts after a second.

#include "minigames/MiniGame.h"
#include "minigames/train/TrainSquare.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class Sprite;
class StringTable;

namespace minigames {

class Train;

class ModeTrain : public MiniGame {
public:
    // Reads the settings from `settings` (already run), builds the grid and starts the train. The font is kept
    // but never drawn with; the string table is not used.
    ModeTrain(LuaVM& settings, Font* font, StringTable* strings);
    ~ModeTrain() override;
    ModeTrain(const ModeTrain&) = delete;
    ModeTrain& operator=(const ModeTrain&) = delete;

    // ---- MiniGame ----
    std::string SaveSettings() override;
    int GetType() override;
    int GetState() override { return m_state; }
    // A skip request changes nothing: the puzzle ends only when the train arrives.
    void Skip() override {}
    void Render() override;
    void EditRender() override;
    void Update(float dt, const Vector2& cursor) override;
    void EditUpdate(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;
    void EditLButtonDown(const Vector2& cursor) override;
    void EditLButtonUp(const Vector2& cursor) override;
    void EditKeyDown(int key) override;

    // ---- for the tiles and the train ----
    // The tile at `index` in grid order (column by column), or null.
    TrainSquare* GetSquare(int index) const;
    // The tile next to `square` in `direction` (0 up, 1 right, 2 down, 3 left), or null.
    TrainSquare* GetNeighbour(const TrainSquare& square, int direction) const;
    // The resource sprite named for a tile type (shared, the manager's), or null.
    const Sprite* FindTileSprite(int type) const;
    ResourceManager* GetResources() const { return m_resources.get(); }
    Engine* GetEngine() const { return m_engine.get(); }
    void SetSolved() { m_state = MINIGAME_SOLVED; }
    float GetSquareSize() const { return m_squareSize; }
    float GetTrainTime() const { return m_trainTime; }
    float GetTrainTimeDelta() const { return m_trainTimeDelta; }
    const std::string& GetTrainName() const { return m_trainName; }
    const std::string& GetEffectName() const { return m_effectName; }
    const std::string& GetSoundGoLoop() const { return m_soundGoLoop; }
    const std::string& GetSoundFail() const { return m_soundFail; }
    const std::string& GetSoundRotate() const { return m_soundRotate; }

    // ---- read by the editor and tests ----
    int GetSquareCount() const { return static_cast<int>(m_squares.size()); }
    const Train& GetTrain() const { return *m_train; }
    const Vector2& GetShift() const { return m_shift; }
    int GetSquaresInLine() const { return m_squaresInLine; }
    int GetSquaresInColumn() const { return m_squaresInColumn; }
    // Particle copies of earlier trains whose particles are still running out.
    const std::vector<int>& GetFadingEmitters() const { return m_fadingEmitters; }

private:
    void ReadSettings(LuaVM& settings, Vector2& deltaPos);
    void BuildGrid();
    // The grid built again in its present place; the train starts over.
    void RebuildGrid();
    void ApplyInfos();
    void MoveGrid(const Vector2& delta);
    void Shuffle();
    // The last tile of the start type, or null.
    TrainSquare* FindStart() const;
    // Replaces the train by a new one (the old one's particles run out) and starts it when there is a start.
    void RestartTrain(bool shuffle);
    void UpdateFadingEmitters();
    void EditGridKey(int key);

    EngineRef m_engine;
    std::vector<std::string> m_names;
    std::unique_ptr<ResourceManager> m_resources;
    float m_squareSize = 64.0f;
    int m_squaresInColumn = 6;
    int m_squaresInLine = 6;
    Font* m_font = nullptr; // kept for the editor; never drawn with
    std::string m_soundGoLoop;
    std::string m_soundComplete;
    std::string m_soundFail;
    std::string m_soundRotate;
    std::unique_ptr<Train> m_train;
    Vector2 m_shift;
    std::string m_resourcePath;
    std::string m_trainName;
    std::string m_effectName;
    float m_trainTime = 0.25f;
    float m_trainTimeDelta = 0.0f;
    std::vector<std::unique_ptr<TrainSquare>> m_squares;
    int m_state = MINIGAME_PLAYING;
    int m_mixAfterFail = 0;
    std::vector<TrainSquareInfo> m_squareInfos;
    std::vector<int> m_fadingEmitters; // ids in the particle manager, deleted by this mode
};

// The maker for the mini-game factory.
std::unique_ptr<MiniGame> MakeTrainGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
