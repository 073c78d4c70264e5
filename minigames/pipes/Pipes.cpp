// The pipe-network mini-game: reading its settings, the water flood over the grid, the player's turns, the
// solved test, drawing, the settings writer and the layout editor's operations.
//
// The pieces form a grid in list order, squaresInLine pieces per row; the layout editor fills rows from the
// bottom of the screen upwards, so the piece squaresInLine places earlier in the list lies below. Two pieces
// that are neighbours in the list but not on one row (or column) on the screen never pass water.

#include "minigames/pipes/Pipes.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace minigames {

namespace {

constexpr int PIPES_TYPE = 7;
constexpr const char* TURN_SOUND = "MGessenceOut/turnTube.ogg";
// Pieces on one row (or column) have centres this close on the other axis.
constexpr float SAME_LINE_TOLERANCE = 0.01f;
// The largest grid the layout editor builds, so that a mistyped count cannot exhaust memory.
constexpr std::int64_t MAX_EDITOR_PIECES = 65536;

// One "Squares" element: "pos", "angle", "type", "froze" in that order, stopping at the first key that is
// missing or of another type; an element that is not a table keeps every default.
bool ReadSquareInfo(lua_State* state, PipeSquareInfo& info) {
    if (!IsLuaTable(state, -1)) return false;
    const int table = LuaAbsIndex(state, -1);
    return GetLuaField(state, table, "pos", info.pos) && GetLuaField(state, table, "angle", info.angle) &&
           GetLuaField(state, table, "type", info.type) && GetLuaField(state, table, "froze", info.froze);
}

// One more or one fewer; a count read as the largest (or smallest) whole number stays there instead of
// overflowing.
void StepCount(int& count, int step) {
    if ((step > 0 && count == INT_MAX) || (step < 0 && count == INT_MIN)) return;
    count += step;
}

std::string SquareLine(const PipeSquare& square) {
    const PipeSquareInfo& info = square.GetInfo();
    return "\t{ pos = " + FormatPoint(info.pos) + ", angle = " + FormatFloat(square.SettingsAngle()) +
           ", type = " + std::to_string(info.type) + ", froze = " + std::to_string(info.froze) + " }";
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------------------------

ModePipe::ModePipe(LuaVM& settings, Font* /*font*/, StringTable* /*strings*/) {
    lua_State* state = settings.GetState();
    if (state) ReadSetting(state, "FrozeSprite", m_frozeSprite);
    m_resources = LoadKindResources(settings, m_resourcePath);
    if (m_resources && !m_frozeSprite.empty()) m_frozePicture = m_resources->GetSprite(m_frozeSprite.c_str());

    std::vector<PipeSquareInfo> infos;
    if (state) {
        ReadSetting(state, "SquaresInLine", m_squaresInLine);
        ReadSetting(state, "SquaresInColumn", m_squaresInColumn);
        ReadSetting(state, "SquareSize", m_squareSize);
        // A line runs across the screen; the column count is the number of lines.
        BoundGridToScreen("Pipes", m_squaresInLine, m_squaresInColumn, m_squareSize, m_squareSize);
        std::vector<std::string> sprites;
        if (ReadSetting(state, "Sprites", sprites)) m_sprites = std::move(sprites);
        ReadSetting(state, "GameType", m_gameType);
        ReadSquares(settings, infos);
    }

    // The pieces' random turns are drawn once: a board they leave with the water already at every target is
    // solved in its first update (a layout keeps that unlikely by the pieces the water must pass).
    for (const PipeSquareInfo& info : infos)
        m_squares.push_back(std::make_unique<PipeSquare>(info, m_squareSize, m_resources.get(), m_sprites));
    Flood();
}

ModePipe::~ModePipe() = default;

void ModePipe::ReadSquares(LuaVM& settings, std::vector<PipeSquareInfo>& out) {
    ReadSetting(settings.GetState(), "Squares", out, [](lua_State* state, std::vector<PipeSquareInfo>& list) {
        return GetLuaRecordList(state, -1, list, ReadSquareInfo);
    });
}

std::unique_ptr<MiniGame> MakePipesGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModePipe>(settings, font, strings);
}

// ---------------------------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------------------------

int ModePipe::GetType() {
    return PIPES_TYPE;
}

int ModePipe::GetState() {
    if (m_state == STATE_SOLVED) return MINIGAME_SOLVED;
    if (m_state == STATE_SKIPPED) return MINIGAME_SKIPPED;
    return MINIGAME_PLAYING;
}

void ModePipe::Skip() {
    m_state = STATE_SKIPPED;
}

// ---------------------------------------------------------------------------------------------------------------
// Water
// ---------------------------------------------------------------------------------------------------------------

bool ModePipe::PassesWater(std::size_t index, int side) const {
    const PipeSquare& square = *m_squares[index];
    if (!square.IsOpen(side)) return false;

    const bool vertical = side == 0 || side == 2;
    // A grid without rows has no pieces above or below.
    if (vertical && m_squaresInLine <= 0) return false;
    const std::int64_t step = vertical ? m_squaresInLine : 1;
    const std::int64_t neighbourIndex =
        static_cast<std::int64_t>(index) + ((side == 0 || side == 3) ? -step : step);
    if (neighbourIndex < 0 || neighbourIndex >= static_cast<std::int64_t>(m_squares.size())) return false;

    const PipeSquare& neighbour = *m_squares[static_cast<std::size_t>(neighbourIndex)];
    const float offAxis = vertical ? neighbour.GetPos().x - square.GetPos().x
                                   : neighbour.GetPos().y - square.GetPos().y;
    if (!(std::fabs(offAxis) < SAME_LINE_TOLERANCE)) return false;
    return neighbour.IsOpen((side + 2) % PIPE_SIDES) && neighbour.IsFilled();
}

void ModePipe::Flood() {
    for (auto& square : m_squares) {
        square->SetFilled(square->GetType() == PIPE_SOURCE);
        square->SetComplete(false);
    }
    // Water moves at least one piece per pass, so as many passes as pieces reach every connected piece.
    constexpr int SIDE_ORDER[PIPE_SIDES] = {3, 1, 0, 2};
    for (std::size_t pass = 0; pass < m_squares.size(); ++pass) {
        for (std::size_t i = 0; i < m_squares.size(); ++i) {
            PipeSquare& square = *m_squares[i];
            if (square.GetType() == PIPE_SOURCE) square.SetFilled(true);
            int counting = 0;
            for (int side : SIDE_ORDER) {
                if (!PassesWater(i, side)) continue;
                square.SetFilled(true);
                ++counting;
            }
            if (counting == square.GetOpenCount()) square.SetComplete(true);
        }
    }
}

bool ModePipe::IsSolved() const {
    if (m_gameType == 0) {
        for (const auto& square : m_squares)
            if (square->GetType() == PIPE_TARGET && !square->IsFilled()) return false;
        return true;
    }
    if (m_gameType == 1) {
        for (const auto& square : m_squares)
            if (square->GetType() != PIPE_WALL && square->GetType() != PIPE_TARGET && !square->IsComplete())
                return false;
        return true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------------------------------------------

void ModePipe::Update(float dt, const Vector2& cursor) {
    if (m_state == STATE_SOLVED || m_state == STATE_SKIPPED) return;
    for (auto& square : m_squares)
        if (square->UpdateTurn(dt)) Flood();
    if (IsSolved()) {
        m_state = STATE_SOLVED;
        return;
    }
    // The pointing hand over a piece that a click would turn, as over every pressable piece of a mini-game.
    for (auto& square : m_squares)
        if (square->CanPlayerTurn() && square->Contains(cursor)) {
            actions::SetCursor("hand");
            break;
        }
}

void ModePipe::OnLButtonDown(const Vector2& cursor) {
    // Once the game has ended the pieces stay as they are (no update would finish a turn).
    if (m_state != STATE_PLAYING) return;
    for (auto& square : m_squares) {
        if (!square->CanPlayerTurn() || !square->Contains(cursor)) continue;
        actions::PlayEffectSound(TURN_SOUND, false);
        square->Turn(false, false);
    }
}

void ModePipe::OnAltButtonDown(const Vector2& cursor) {
    if (m_state != STATE_PLAYING) return;
    for (auto& square : m_squares)
        if (square->CanPlayerTurn() && square->Contains(cursor)) square->Turn(true, false);
}

void ModePipe::Render() {
    for (auto& square : m_squares) square->Render(m_frozePicture);
}

// ---------------------------------------------------------------------------------------------------------------
// Settings writer
// ---------------------------------------------------------------------------------------------------------------

std::string ModePipe::SaveSettings() {
    std::string out = SettingsHeader("Pipes", '\'', m_resourcePath, '\'', true);
    out += SettingsLine("SquaresInLine", std::to_string(m_squaresInLine)) + "\n";
    out += SettingsLine("SquaresInColumn", std::to_string(m_squaresInColumn)) + "\n";
    out += SettingsLine("SquareSize", FormatFloat(m_squareSize)) + "\n";
    out += SettingsLine("GameType", std::to_string(m_gameType)) + "\n";
    out += SettingsLine("FrozeSprite", QuoteString(m_frozeSprite, '\'')) + "\n";

    out += "Squares = \n{\n";
    for (std::size_t i = 0; i < m_squares.size(); ++i)
        out += SquareLine(*m_squares[i]) + (i + 1 < m_squares.size() ? ",\n" : "\n");
    out += "}\n";

    out += "Sprites = \n{\n";
    for (std::size_t i = 0; i < m_sprites.size(); ++i)
        out += "\t" + QuoteString(m_sprites[i], '\'') + (i + 1 < m_sprites.size() ? ",\n" : "\n");
    out += "}\n";
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Layout editor
// ---------------------------------------------------------------------------------------------------------------

void ModePipe::EditRender() {
    for (auto& square : m_squares) square->EditRender(m_frozePicture);
}

void ModePipe::EditUpdate(float /*dt*/, const Vector2& cursor) {
    for (auto& square : m_squares) square->SetHovered(square->Contains(cursor));
}

void ModePipe::EditLButtonDown(const Vector2& cursor) {
    for (auto& square : m_squares)
        if (!square->IsTurning() && square->Contains(cursor)) square->Turn(false, true);
}

void ModePipe::EditAltButtonDown(const Vector2& cursor) {
    for (auto& square : m_squares)
        if (!square->IsTurning() && square->Contains(cursor)) square->Turn(true, true);
}

void ModePipe::EditKeyDown(int key) {
    // Keys for the pieces under the pointer: 0 freezes or thaws, 1 makes a wall, 2 to 6 set that type.
    for (auto& square : m_squares) {
        if (!square->IsHovered()) continue;
        if (key == '0') {
            square->ToggleFroze();
        } else if (key == '1') {
            square->ClearPictures();
            square->ApplyType(PIPE_WALL, m_sprites);
        } else if (key >= '2' && key <= '6') {
            square->ApplyType(key - '0', m_sprites);
        }
    }

    // Keys for the whole layout: A, D, W, S shift it by a pixel; K, L rows and O, P columns.
    Vector2 shift;
    switch (key) {
    case 'A': shift = {-1.0f, 0.0f}; break;
    case 'D': shift = {1.0f, 0.0f}; break;
    case 'W': shift = {0.0f, -1.0f}; break;
    case 'S': shift = {0.0f, 1.0f}; break;
    case 'K': StepCount(m_squaresInColumn, -1); RebuildGrid(); return;
    case 'L': StepCount(m_squaresInColumn, 1); RebuildGrid(); return;
    case 'O': StepCount(m_squaresInLine, -1); RebuildGrid(); return;
    case 'P': StepCount(m_squaresInLine, 1); RebuildGrid(); return;
    default: return;
    }
    for (auto& square : m_squares) square->Move(shift);
}

void ModePipe::RebuildGrid() {
    m_squares.clear();
    const std::int64_t pieces = static_cast<std::int64_t>(m_squaresInLine) * m_squaresInColumn;
    if (m_squaresInLine <= 0 || m_squaresInColumn <= 0 || pieces > MAX_EDITOR_PIECES) return;

    // Rows from the bottom of the screen upwards, each from left to right; the entry keeps the position so
    // that the writer writes the layout as shown.
    const float size = m_squareSize;
    for (int row = 0; row < m_squaresInColumn; ++row) {
        for (int column = 0; column < m_squaresInLine; ++column) {
            PipeSquareInfo info;
            info.pos.x = 512.0f - m_squaresInLine * size / 2.0f + size / 2.0f + (column + 1) * size;
            info.pos.y = 384.0f + m_squaresInColumn * size / 2.0f - size / 2.0f - (row + 1) * size;
            m_squares.push_back(std::make_unique<PipeSquare>(info, size - 2.0f, m_resources.get(), m_sprites,
                                                             false));
        }
    }
}

} // namespace minigames
