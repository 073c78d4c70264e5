// The train mini-game: settings, the grid of tiles, the run of the train with its restarts after a crash, the
// settings writer and the layout-editing keys. The tiles (TrainSquare) and the train (Train) carry the
// per-piece rules; this mode owns them, finds neighbours for the train and starts it over after a crash.

#include "minigames/train/TrainGame.h"

#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/MP_Emitter.h"
#include "media/MP_Manager.h"
#include "media/ResourceManager.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"
#include "minigames/train/Train.h"
#include "platform/engine/EngineRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace minigames {

namespace {

// Keeps the number that GetType reports tied to the factory's name table, so a wrong index fails
// at compile time.
constexpr int TRAIN_TYPE = 11;
static_assert(MiniGameTypeNames[TRAIN_TYPE] == "Train");

// The grid is laid out around this point before the saved shift is added.
constexpr float SCREEN_CENTRE_X = 512.0f;
constexpr float SCREEN_CENTRE_Y = 384.0f;
// Turns are quarter turns taken modulo 4, so a drawn count of 4, 8 or 12 leaves a tile as it was
// laid out.
constexpr int SHUFFLE_MIN_TURNS = 1;
constexpr int SHUFFLE_MAX_TURNS = 15;
// The K and O keys never take a side below this.
constexpr int MIN_GRID_SIDE = 2;
// Ctrl+A shrinks only while the size is above this: from 64 it stops at exactly 10, but a size of
// 10.2 still steps down once, to 9.7.
constexpr float MIN_EDIT_SQUARE_SIZE = 10.0f;
constexpr float EDIT_SQUARE_SIZE_STEP = 0.5f;
// Tile centres are floats, so equal columns are tested with a tolerance rather than with ==.
constexpr float SAME_COLUMN_TOLERANCE = 0.01f;
// A fading emitter in this state is deleted by UpdateFadingEmitters.
constexpr int EMITTER_STOPPED = 0;

// One "Squares" entry: its fields in order, reading stops at the first missing one. A value that is not a
// table keeps every default; the entry is kept either way.
bool ReadSquareInfo(lua_State* state, TrainSquareInfo& info) {
    if (!IsLuaTable(state, -1)) return false;
    // For example, an entry with rotateType = 2 and no type keeps type at TRAIN_TILE_BLOCK, and
    // froze stays 0 even when it is given.
    return GetLuaField(state, -1, "rotateType", info.rotateType) && GetLuaField(state, -1, "type", info.type) &&
           GetLuaField(state, -1, "froze", info.froze);
}

bool ReadSquareList(lua_State* state, std::vector<TrainSquareInfo>& out) {
    return GetLuaRecordList(state, -1, out, ReadSquareInfo);
}

// The cast keeps a letter with its high bit set from comparing as a negative number.
bool IsKey(int key, char letter) { return key == static_cast<unsigned char>(letter); }

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------------------------

ModeTrain::ModeTrain(LuaVM& settings, Font* font, StringTable* /*strings*/) : m_font(font) {
    Vector2 deltaPos;
    // This must come before BuildGrid, because each new tile looks up its sprite through
    // m_resources and m_names as it is built.
    ReadSettings(settings, deltaPos);
    BuildGrid();
    m_train = std::make_unique<Train>(*this);
    // The types go onto the tiles before FindStart looks for the start tile; SetInfo keeps each
    // tile's place, so the grid can still be moved afterwards.
    ApplyInfos();
    // The offset is also stored in m_shift, which RebuildGrid and the saved DeltaPos reuse.
    MoveGrid(deltaPos);
    // The train sets out through the side that the layout gives the start tile; the shuffle comes after, so a
    // level's first run goes the way its maker laid it out.
    if (TrainSquare* start = FindStart()) m_train->Start(*start);
    Shuffle();
}

ModeTrain::~ModeTrain() {
    // The train goes first, while the tiles it may refer to still exist.
    m_train.reset();
    // These ids belong to this mode alone, so each one is deleted here.
    for (int id : m_fadingEmitters) MP_Manager::GetInstance().DeleteEmitter(id);
    m_squares.clear();
}

void ModeTrain::ReadSettings(LuaVM& settings, Vector2& deltaPos) {
    m_resources = LoadKindResources(settings, m_resourcePath);
    lua_State* state = settings.GetState();
    ReadSetting(state, "SquaresInLine", m_squaresInLine);
    ReadSetting(state, "SquaresInColumn", m_squaresInColumn);
    ReadSetting(state, "SquareSize", m_squareSize);
    // Columns run across the screen, lines down it.
    BoundGridToScreen("Train", m_squaresInColumn, m_squaresInLine, m_squareSize, m_squareSize);
    ReadSetting(state, "DeltaPos", deltaPos);
    ReadSetting(state, "TrainName", m_trainName);
    ReadSetting(state, "TrainTime", m_trainTime);
    ReadSetting(state, "EffectName", m_effectName);
    ReadSetting(state, "SoundGoLoop", m_soundGoLoop);
    ReadSetting(state, "SoundComplete", m_soundComplete);
    ReadSetting(state, "SoundFail", m_soundFail);
    ReadSetting(state, "SoundRotate", m_soundRotate);
    ReadSetting(state, "TrainTimeDelta", m_trainTimeDelta);
    ReadSetting(state, "MixAfterFail", m_mixAfterFail);
    ReadSetting(state, "Names", m_names);
    // Entries are matched to tiles by position in ApplyInfos, which follows the column-by-column
    // grid order.
    ReadSetting(state, "Squares", m_squareInfos, ReadSquareList);
}

void ModeTrain::BuildGrid() {
    m_squares.clear();
    const float size = m_squareSize;
    // The grid stands one tile right of and one tile below the place that would centre it on the screen.
    const float left = SCREEN_CENTRE_X - static_cast<float>(m_squaresInColumn) * size * 0.5f + size * 0.5f;
    const float top = SCREEN_CENTRE_Y - static_cast<float>(m_squaresInLine) * size * 0.5f + size * 0.5f;
    for (int c = 0; c < m_squaresInColumn; ++c) {
        for (int r = 0; r < m_squaresInLine; ++r) {
            // Tiles are pushed column by column, so the index is c * lines + r; with 6 lines,
            // column 2, row 3 is index 15.
            const Vector2 pos(left + static_cast<float>(c + 1) * size, top + static_cast<float>(r + 1) * size);
            const int index = static_cast<int>(m_squares.size());
            m_squares.push_back(std::make_unique<TrainSquare>(*this, index, pos, size));
        }
    }
}

void ModeTrain::ApplyInfos() {
    // Entries past the end of the grid have no tile and are left out.
    const std::size_t count = std::min(m_squareInfos.size(), m_squares.size());
    for (std::size_t i = 0; i < count; ++i) m_squares[i]->SetInfo(m_squareInfos[i], static_cast<int>(i));
}

void ModeTrain::MoveGrid(const Vector2& delta) {
    // m_shift holds the sum of every move so far.
    m_shift += delta;
    for (auto& square : m_squares) square->Move(delta);
}

void ModeTrain::RebuildGrid() {
    BuildGrid();
    // The fresh tiles stand at the unshifted place, so the whole stored shift is applied again to
    // keep the grid where it was dragged.
    for (auto& square : m_squares) square->Move(m_shift);
    // The old train pointed into the old tiles.
    RestartTrain(false);
}

// ---------------------------------------------------------------------------------------------------------------
// Tiles and the train
// ---------------------------------------------------------------------------------------------------------------

TrainSquare* ModeTrain::GetSquare(int index) const {
    if (index < 0 || index >= GetSquareCount()) return nullptr;
    return m_squares[static_cast<std::size_t>(index)].get();
}

TrainSquare* ModeTrain::GetNeighbour(const TrainSquare& square, int direction) const {
    // The sums are done in 64 bits, so adding the line count to a large index cannot overflow an
    // int.
    const std::int64_t i = square.GetInfo().index;
    std::int64_t j = -1;
    switch (direction) {
    case TRAIN_UP: j = i - 1; break;
    // Moving right or left skips one whole column; past the first or last column, j falls outside
    // the list.
    case TRAIN_RIGHT: j = i + m_squaresInLine; break;
    case TRAIN_DOWN: j = i + 1; break;
    case TRAIN_LEFT: j = i - m_squaresInLine; break;
    default: return nullptr;
    }
    // With 6 lines, tile 6 (column 1, row 0) going up gives j = 5, which is column 0, row 5; the x
    // test below rejects it.
    if (j < 0 || j >= GetSquareCount()) return nullptr;
    TrainSquare* found = m_squares[static_cast<std::size_t>(j)].get();
    // Up and down stay in the column: the tile before the first row belongs to the column on the left.
    if ((direction == TRAIN_UP || direction == TRAIN_DOWN) &&
        !(std::fabs(found->GetInfo().pos.x - square.GetInfo().pos.x) < SAME_COLUMN_TOLERANCE))
        return nullptr;
    return found;
}

const Sprite* ModeTrain::FindTileSprite(int type) const {
    // A type is an index into m_names; a negative type or one past the list gets no sprite, and
    // that tile draws nothing.
    if (!m_resources || type < 0 || static_cast<std::size_t>(type) >= m_names.size()) return nullptr;
    return m_resources->GetSprite(m_names[static_cast<std::size_t>(type)].c_str());
}

void ModeTrain::Shuffle() {
    for (auto& square : m_squares) {
        // Frozen tiles and block tiles keep their orientation.
        if (!square->IsTurnable()) continue;
        const int turns = RandomInt(SHUFFLE_MIN_TURNS, SHUFFLE_MAX_TURNS);
        for (int n = 0; n < turns; ++n) square->TurnInstantly();
    }
}

TrainSquare* ModeTrain::FindStart() const {
    TrainSquare* start = nullptr;
    for (const auto& square : m_squares)
        if (square->GetInfo().type == TRAIN_TILE_START) start = square.get();
    return start;
}

void ModeTrain::RestartTrain(bool shuffle) {
    if (m_train) {
        // A negative id means the train had no emitter to hand over.
        const int emitter = m_train->ReleaseEmitter();
        if (emitter >= 0) m_fadingEmitters.push_back(emitter);
    }
    m_train.reset();
    m_train = std::make_unique<Train>(*this);
    // Here the shuffle comes before the start, unlike in the constructor, so the new train leaves
    // the start tile in its shuffled orientation.
    if (shuffle) Shuffle();
    // Cleared so that tiles the old train held can be turned again; TryTurn refuses an occupied
    // tile.
    for (auto& square : m_squares) square->SetOccupied(false);
    if (TrainSquare* start = FindStart()) m_train->Start(*start);
}

void ModeTrain::UpdateFadingEmitters() {
    MP_Manager& particles = MP_Manager::GetInstance();
    auto done = [&particles](int id) {
        MP_Emitter* emitter = particles.GetEmitter(id);
        // An id the manager no longer knows counts as done as well, and it is dropped from the
        // list.
        if (emitter && emitter->GetState() != EMITTER_STOPPED) return false;
        particles.DeleteEmitter(id);
        return true;
    };
    m_fadingEmitters.erase(std::remove_if(m_fadingEmitters.begin(), m_fadingEmitters.end(), done),
                           m_fadingEmitters.end());
}

// ---------------------------------------------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------------------------------------------

int ModeTrain::GetType() { return TRAIN_TYPE; }

void ModeTrain::Update(float dt, const Vector2& cursor) {
    // Tiles update before the train, so a turn that finished this frame already shows its new
    // openings to the train.
    for (auto& square : m_squares) square->Update(dt, cursor);
    UpdateFadingEmitters();
    // A true result from the train starts a new run; the tiles are reshuffled only when
    // MixAfterFail is exactly 1.
    if (m_train->Update(dt)) RestartTrain(m_mixAfterFail == 1);
}

void ModeTrain::OnLButtonDown(const Vector2& /*cursor*/) {
    // Each tile tests the cursor it was updated with; tiles do not overlap, so the first taker ends the search.
    for (auto& square : m_squares)
        if (square->TryTurn()) return;
}

void ModeTrain::Render() {
    for (auto& square : m_squares) square->Render();
    // Particles from earlier trains are drawn last, above the tiles and the train.
    m_train->Render();
    MP_Manager& particles = MP_Manager::GetInstance();
    for (int id : m_fadingEmitters)
        if (MP_Emitter* emitter = particles.GetEmitter(id)) emitter->Render();
}

// ---------------------------------------------------------------------------------------------------------------
// Settings writer
// ---------------------------------------------------------------------------------------------------------------

std::string ModeTrain::SaveSettings() {
    std::string out = SettingsHeader("Train", '\'', m_resourcePath, '\'', true);
    auto scalar = [&out](const char* key, const std::string& value) { out += SettingsLine(key, value) + "\n"; };
    auto text = [](const std::string& value) { return QuoteString(value, '\''); };
    scalar("SquaresInLine", std::to_string(m_squaresInLine));
    scalar("SquaresInColumn", std::to_string(m_squaresInColumn));
    scalar("SquareSize", FormatFloat(m_squareSize));
    scalar("TrainName", text(m_trainName));
    scalar("EffectName", text(m_effectName));
    scalar("SoundGoLoop", text(m_soundGoLoop));
    scalar("SoundComplete", text(m_soundComplete));
    scalar("SoundFail", text(m_soundFail));
    scalar("SoundRotate", text(m_soundRotate));
    scalar("TrainTime", FormatFloat(m_trainTime));
    scalar("TrainTimeDelta", FormatFloat(m_trainTimeDelta));
    scalar("MixAfterFail", std::to_string(m_mixAfterFail));
    // The total shift is saved, so reloading puts the grid back where the editor left it.
    scalar("DeltaPos", FormatPoint(m_shift));

    out += "Squares = \n{\n";
    // The values come from the live tiles, so the saved list has one entry per grid place and
    // holds their current orientations and any editor changes.
    for (std::size_t i = 0; i < m_squares.size(); ++i) {
        const TrainSquareInfo& info = m_squares[i]->GetInfo();
        out += "\t{ rotateType = " + std::to_string(info.rotateType) + ", type = " + std::to_string(info.type) +
               ", froze = " + std::to_string(info.froze) + " }";
        out += i + 1 < m_squares.size() ? ",\n" : "\n";
    }
    out += "}\n";
    out += "Names = \n{\n";
    // The order of the names is the type numbering: entry i is the sprite for type i.
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        out += "\t" + text(m_names[i]);
        out += i + 1 < m_names.size() ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Layout editing
// ---------------------------------------------------------------------------------------------------------------

void ModeTrain::EditRender() {
    for (auto& square : m_squares) square->EditRender();
}

void ModeTrain::EditUpdate(float dt, const Vector2& cursor) {
    // The train is neither updated nor restarted while the layout is being edited.
    for (auto& square : m_squares) square->Update(dt, cursor);
}

void ModeTrain::EditLButtonDown(const Vector2& /*cursor*/) {
    for (auto& square : m_squares)
        if (!square->GetInfo().rotating && square->IsUnderCursor()) square->SetSelected(true);
}

void ModeTrain::EditLButtonUp(const Vector2& /*cursor*/) {
    // The selection lasts only while the button is held, so the tile keys act on the tiles under a
    // held click.
    for (auto& square : m_squares) square->SetSelected(false);
}

void ModeTrain::EditKeyDown(int key) {
    const int nameCount = static_cast<int>(m_names.size());
    for (auto& square : m_squares) {
        if (!square->GetInfo().selected) continue;
        if (key >= '1' && key <= '4') {
            // The keys 1 to 4 give types 0 to 3: start, finish, straight and curve.
            square->SetType(key - '1');
        } else if (IsKey(key, '5')) {
            // The next decorative block type, back to the first one past the last name.
            const int type = std::max(square->GetInfo().type, TRAIN_TILE_BLOCK);
            // With 6 names, nameCount - 1 = 5: a curve (3) becomes max(3, 4) + 1 = 5, and 5 goes
            // back to 4; with 5 names or fewer, the result is always 4.
            square->SetType(type >= nameCount - 1 ? TRAIN_TILE_BLOCK : type + 1);
        } else if (IsKey(key, 'F')) {
            square->ToggleFroze();
        } else if (IsKey(key, 'R')) {
            square->TurnInstantly();
        }
    }
    // Grid keys are checked even after a tile key, so a key such as A also moves the grid while
    // tiles are selected.
    EditGridKey(key);
}

void ModeTrain::EditGridKey(int key) {
    // Without an engine, Ctrl counts as not held.
    const bool ctrl = m_engine.get() && m_engine->Input_GetKeyState(vk::CTRL);
    if (ctrl) {
        if (IsKey(key, 'A') && m_squareSize > MIN_EDIT_SQUARE_SIZE) {
            m_squareSize -= EDIT_SQUARE_SIZE_STEP;
            RebuildGrid();
        } else if (IsKey(key, 'Q')) {
            m_squareSize += EDIT_SQUARE_SIZE_STEP;
            RebuildGrid();
        }
        // With Ctrl held, other keys do nothing, and a plain A move does not also happen.
        return;
    }
    if (IsKey(key, 'A')) {
        // Each press moves the grid one pixel and adds it to the saved shift.
        MoveGrid({-1.0f, 0.0f});
    } else if (IsKey(key, 'D')) {
        MoveGrid({1.0f, 0.0f});
    } else if (IsKey(key, 'W')) {
        MoveGrid({0.0f, -1.0f});
    } else if (IsKey(key, 'S')) {
        MoveGrid({0.0f, 1.0f});
    } else if (IsKey(key, 'K') && m_squaresInColumn > MIN_GRID_SIDE) {
        --m_squaresInColumn;
        RebuildGrid();
    } else if (IsKey(key, 'L')) {
        ++m_squaresInColumn;
        RebuildGrid();
    } else if (IsKey(key, 'O') && m_squaresInLine > MIN_GRID_SIDE) {
        --m_squaresInLine;
        RebuildGrid();
    } else if (IsKey(key, 'P')) {
        ++m_squaresInLine;
        RebuildGrid();
    }
}

std::unique_ptr<MiniGame> MakeTrainGame(LuaVM& settings, Font* font, StringTable* strings) {
    // The settings are read in the constructor, so the state must already have been run.
    return std::make_unique<ModeTrain>(settings, font, strings);
}

} // namespace minigames
