// The rotated-squares mini-game: settings, play (clicks, moves, the field check and its window effects), the
// settings writer and the layout editor's keys. The squares, cells and buttons themselves live in
// RotatedSquaresPieces.

#include "minigames/rotatedsquares/RotatedSquares.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"

#include <algorithm>

namespace minigames {

namespace {
constexpr int ROTATED_SQUARES_TYPE = 9;
// Ties the number GetType returns to this kind's entry in the shared name table at compile time.
static_assert(MiniGameTypeNames[ROTATED_SQUARES_TYPE] == "RotatedSquares");

constexpr int SHUFFLE_PICKS = 256;
constexpr int SHUFFLE_MAX_TURNS = 7;
constexpr float EDITOR_MIN_SQ_SIZE = 32.0f;
constexpr float EDITOR_SQ_SIZE_STEP = 0.2f;
constexpr float EDITOR_BUTTON_SIDE = 16.0f;
constexpr std::uint32_t EDITOR_BUTTON_COLOR = 0xFFFFFF00;

// Layout editor keys (engine key codes).
constexpr int KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40;
constexpr int KEY_K = 75, KEY_L = 76, KEY_O = 79, KEY_P = 80, KEY_S = 83, KEY_W = 87;

// Squared distance avoids a square root. CheckField compares it with 1, so a square and a cell
// pair up only when less than one unit apart.
float DistanceSq(const Vector2& a, const Vector2& b) {
    const Vector2 d = a - b;
    return d.Dot(d);
}

// One list entry from the value on top of the stack: "name", "pos", "size", "type" in this order, stopping at
// the first that is missing or of another type (it and the rest keep their defaults).
bool ReadSquareInfo(lua_State* state, SquareInfo& info) {
    if (!IsLuaTable(state, -1)) return false;
    return GetLuaField(state, -1, "name", info.name) && GetLuaField(state, -1, "pos", info.pos) &&
           GetLuaField(state, -1, "size", info.size) && GetLuaField(state, -1, "type", info.type);
}

// The global list `key`, when it holds a table; every element gives one entry.
std::vector<SquareInfo> ReadInfoList(lua_State* state, const char* key) {
    std::vector<SquareInfo> list;
    ReadSetting(state, key, list, [](lua_State* top, std::vector<SquareInfo>& out) {
        return GetLuaRecordList(top, -1, out, ReadSquareInfo);
    });
    return list;
}

// Writes the fields in the order ReadSquareInfo reads them. The name is double-quoted, unlike the
// single-quoted strings elsewhere in the settings.
std::string InfoLine(const SquareInfo& info) {
    return "\t{ name = " + QuoteString(info.name, '"') + ", pos = " + FormatPoint(info.pos) +
           ", size = " + FormatFloat(info.size) + ", type = " + std::to_string(info.type) + " }";
}

// "key = ", the entries between braces one per line, then two empty lines.
template <typename Piece>
std::string InfoBlock(const char* key, const std::vector<std::unique_ptr<Piece>>& pieces) {
    std::string out = std::string(key) + " = \n{\n";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        out += InfoLine(pieces[i]->GetInfo());
        if (i + 1 < pieces.size()) out += ",";
        out += "\n";
    }
    return out + "}\n\n\n";
}

// A plain square sprite of side `side` with its hot spot at the centre.
std::unique_ptr<Sprite> BlankSprite(float side, std::uint32_t color) {
    auto sprite = std::make_unique<Sprite>(0, 0.0f, 0.0f, side, side);
    sprite->SetHotSpot(side * 0.5f, side * 0.5f);
    sprite->SetColor(color);
    return sprite;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction and settings
// ---------------------------------------------------------------------------------------------------------------

ModeRotatedSquare::ModeRotatedSquare(LuaVM& settings, Font* /*font*/, StringTable* /*strings*/) {
    // Shuffle needs the buttons to exist, since it turns squares only through them.
    ReadSettings(settings);
    Shuffle();
}

ModeRotatedSquare::~ModeRotatedSquare() {
    // Buttons point at squares, so they go first; the cells delete their running window effects.
    m_buttons.clear();
    m_squares.clear();
    m_field.clear();
}

void ModeRotatedSquare::ReadSettings(LuaVM& settings) {
    m_resources = LoadKindResources(settings, m_resourcePath);
    lua_State* state = settings.GetState();
    ReadSetting(state, "NumberOfLines", m_numberOfLines);
    ReadSetting(state, "NumberOfColumns", m_numberOfColumns);
    ReadSetting(state, "SqSize", m_sqSize);
    // The grid is bounded right after it is read, before anything is built from it.
    BoundGridToScreen("RotatedSquares", m_numberOfColumns, m_numberOfLines, m_sqSize, m_sqSize);
    ReadSetting(state, "TurnSound", m_turnSound);
    ReadSetting(state, "WindowTrueSound", m_windowTrueSound);
    ReadSetting(state, "WindowTrueEffect", m_windowTrueEffect);
    const std::vector<SquareInfo> squares = ReadInfoList(state, "squares");
    const std::vector<SquareInfo> field = ReadInfoList(state, "field");
    const std::vector<SquareInfo> buttons = ReadInfoList(state, "buttons");

    auto spriteOf = [this](const SquareInfo& info) -> Sprite* {
        return m_resources ? m_resources->GetSprite(info.name.c_str()) : nullptr;
    };
    for (const SquareInfo& info : squares)
        m_squares.push_back(std::make_unique<TurnSquare>(info, spriteOf(info), m_windowTrueEffect));
    for (const SquareInfo& info : field)
        m_field.push_back(std::make_unique<TurnSquare>(info, spriteOf(info), m_windowTrueEffect));
    // Taken once all squares exist. The buttons keep these pointers, which is why Rebuild and the
    // destructor clear the buttons before the squares.
    const std::vector<TurnSquare*> pointers = SquarePointers();
    for (const SquareInfo& info : buttons)
        m_buttons.push_back(std::make_unique<TurnButton>(info, pointers, m_sqSize, spriteOf(info)));
}

std::vector<TurnSquare*> ModeRotatedSquare::SquarePointers() const {
    std::vector<TurnSquare*> pointers;
    pointers.reserve(m_squares.size());
    for (const auto& square : m_squares) pointers.push_back(square.get());
    return pointers;
}

void ModeRotatedSquare::Shuffle() {
    // Only working buttons count as picks; without one the picks could never be made.
    const bool anyWorking = std::any_of(m_buttons.begin(), m_buttons.end(),
                                        [](const auto& button) { return button->IsWorking(); });
    if (!anyWorking) return;
    // Nothing can be drawn from an empty button list, because the earlier return leaves only lists
    // with a working button.
    const int last = static_cast<int>(m_buttons.size()) - 1;
    for (int picks = 0; picks < SHUFFLE_PICKS;) {
        // A pick that lands on a non-working button is drawn again without counting, so the loop
        // runs until SHUFFLE_PICKS working picks have been made.
        TurnButton& button = *m_buttons[static_cast<std::size_t>(m_engine->Random_Int(0, last))];
        if (!button.IsWorking()) continue;
        ++picks;
        // Each counted pick turns its button a random number of times from Random_Int(0,
        // SHUFFLE_MAX_TURNS). Turn(false) is the only direction used.
        const int turns = m_engine->Random_Int(0, SHUFFLE_MAX_TURNS);
        for (int turn = 0; turn < turns; ++turn) button.Turn(false);
    }
}

int ModeRotatedSquare::GetType() { return ROTATED_SQUARES_TYPE; }

// ---------------------------------------------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------------------------------------------

void ModeRotatedSquare::Render() {
    // Order is layering: cells at the back, squares over them, buttons over the squares, and the
    // cells' window effects last, on top of everything.
    for (const auto& cell : m_field) cell->Render();
    for (const auto& square : m_squares) square->Render();
    for (const auto& button : m_buttons) button->Render();
    for (const auto& cell : m_field) cell->RenderEffect();
}

void ModeRotatedSquare::EditRender() {
    Render();
    m_engine->Gfx_RenderRect(5.0f, 5.0f, 5.0f, 5.0f, 0xFFFFFFFF);
}

void ModeRotatedSquare::Update(float dt, const Vector2& cursor) {
    // Reset every frame. The solved state comes back from CheckField, which keeps running while
    // m_checkPending stays set; it is cleared only on a mismatch. Before the first button press
    // the game therefore always reports playing.
    m_state = MINIGAME_PLAYING;
    for (const auto& square : m_squares) square->Update(dt);
    for (const auto& button : m_buttons) button->Update(dt);

    const bool moving = std::any_of(m_squares.begin(), m_squares.end(),
                                    [](const auto& square) { return square->IsMoving(); });
    // The check waits until no square is moving, so it compares final positions.
    if (m_checkPending && !moving) CheckField();

    // The hand shows over the visible buttons while the puzzle is still to be solved.
    if (m_state != MINIGAME_SOLVED) {
        for (const auto& button : m_buttons) {
            if (button->IsWorking() && button->HitTest(cursor)) {
                actions::SetCursor("hand");
                break;
            }
        }
    }
}

void ModeRotatedSquare::CheckField() {
    // Assumes solved; any cell whose overlapping square has a different type drops it back to
    // playing.
    m_state = MINIGAME_SOLVED;
    for (const auto& cell : m_field) {
        for (const auto& square : m_squares) {
            if (DistanceSq(square->GetPos(), cell->GetPos()) >= 1.0f) continue;
            // A mismatch stops that cell's effect and ends the re-checking until the next button
            // press.
            if (cell->GetType() != square->GetType()) {
                cell->StopEffect();
                m_checkPending = false;
                m_state = MINIGAME_PLAYING;
            } else if (square->GetType() == 1 && cell->GetLastType() != 1) {
                actions::PlayEffectSound(m_windowTrueSound, false);
                cell->StartEffect();
            }
            // Recorded for every overlapping square, matching or not, so a cell that leaves type 1
            // and returns to it triggers the effect again.
            cell->SetLastType(square->GetType());
        }
    }
}

void ModeRotatedSquare::OnLButtonDown(const Vector2& cursor) {
    for (const auto& button : m_buttons) {
        // The first button that accepts the press wins. A press asks for a field check once the
        // squares stop moving.
        if (button->Press(cursor)) {
            m_checkPending = true;
            actions::PlayEffectSound(m_turnSound, false);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Settings writer
// ---------------------------------------------------------------------------------------------------------------

std::string ModeRotatedSquare::SaveSettings() {
    // Written in a different order from the reading: buttons, field, squares. Each list is found
    // by its key.
    std::string out = SettingsHeader("RotatedSquares", '\'', m_resourcePath, '\'', true);
    out += SettingsLine("NumberOfLines", std::to_string(m_numberOfLines)) + "\n";
    out += SettingsLine("NumberOfColumns", std::to_string(m_numberOfColumns)) + "\n";
    out += SettingsLine("SqSize", FormatFloat(m_sqSize)) + "\n";
    out += SettingsLine("TurnSound", QuoteString(m_turnSound, '\'')) + "\n";
    out += SettingsLine("WindowTrueSound", QuoteString(m_windowTrueSound, '\'')) + "\n";
    out += SettingsLine("WindowTrueEffect", QuoteString(m_windowTrueEffect, '\'')) + "\n";
    out += InfoBlock("buttons", m_buttons);
    out += InfoBlock("field", m_field);
    out += InfoBlock("squares", m_squares);
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Layout editor
// ---------------------------------------------------------------------------------------------------------------

void ModeRotatedSquare::EditKeyDown(int key) {
    switch (key) {
    // Arrow keys move every piece by one unit and keep the layout. The other keys below change the
    // grid and rebuild it, replacing all pieces with blank ones.
    case KEY_LEFT: ShiftAll({-1.0f, 0.0f}); return;
    case KEY_UP: ShiftAll({0.0f, -1.0f}); return;
    case KEY_RIGHT: ShiftAll({1.0f, 0.0f}); return;
    case KEY_DOWN: ShiftAll({0.0f, 1.0f}); return;
    // Lines and columns never drop below 1 through these keys.
    case KEY_K:
        if (m_numberOfLines >= 2) --m_numberOfLines;
        break;
    case KEY_L: ++m_numberOfLines; break;
    case KEY_O:
        if (m_numberOfColumns >= 2) --m_numberOfColumns;
        break;
    case KEY_P: ++m_numberOfColumns; break;
    case KEY_S:
        // Shrinks only while the size is above EDITOR_MIN_SQ_SIZE.
        if (m_sqSize > EDITOR_MIN_SQ_SIZE) m_sqSize -= EDITOR_SQ_SIZE_STEP;
        break;
    case KEY_W: m_sqSize += EDITOR_SQ_SIZE_STEP; break;
    // Unknown keys return without a rebuild.
    default: return;
    }
    Rebuild();
}

void ModeRotatedSquare::ShiftAll(const Vector2& delta) {
    for (const auto& cell : m_field) cell->Shift(delta);
    for (const auto& square : m_squares) square->Shift(delta);
    for (const auto& button : m_buttons) button->Shift(delta);
}

void ModeRotatedSquare::Rebuild() {
    m_buttons.clear();
    m_squares.clear();
    m_field.clear();

    // Packs full alpha with three random channels: red 255, green 0, blue 16 give 0xFFFF0010.
    auto randomColor = [this] {
        const std::uint32_t red = static_cast<std::uint32_t>(m_engine->Random_Int(0, 255));
        const std::uint32_t green = static_cast<std::uint32_t>(m_engine->Random_Int(0, 255));
        const std::uint32_t blue = static_cast<std::uint32_t>(m_engine->Random_Int(0, 255));
        return 0xFF000000u | red << 16 | green << 8 | blue;
    };
    // Four columns of 64 give left = 512 − 128 = 384, with centres at 384, 448, 512 and 576. Rows
    // are laid out the same way around 384.
    const float left = 512.0f - static_cast<float>(m_numberOfColumns) * m_sqSize * 0.5f;
    const float top = 384.0f - static_cast<float>(m_numberOfLines) * m_sqSize * 0.5f;
    for (int row = 0; row < m_numberOfLines; ++row) {
        for (int column = 0; column < m_numberOfColumns; ++column) {
            SquareInfo info;
            info.pos = {left + static_cast<float>(column) * m_sqSize, top + static_cast<float>(row) * m_sqSize};
            info.size = m_sqSize;
            // A square and a field cell are made at the same position, so each cell pairs with the
            // square built with it.
            m_squares.push_back(
                std::make_unique<TurnSquare>(info, BlankSprite(m_sqSize, randomColor()), m_windowTrueEffect));
            m_field.push_back(
                std::make_unique<TurnSquare>(info, BlankSprite(m_sqSize, randomColor()), m_windowTrueEffect));
        }
    }

    const std::vector<TurnSquare*> pointers = SquarePointers();
    const float half = m_sqSize * 0.5f;
    for (std::size_t i = 0; i < m_squares.size(); ++i) {
        // Row-major, like the creation loop: with 3 columns, i = 4 gives row 1, column 1.
        const int row = static_cast<int>(i) / m_numberOfColumns;
        const int column = static_cast<int>(i) % m_numberOfColumns;
        // Squares in the last row or column get no button, so a 3×3 grid gets 2×2 = 4 buttons.
        if (row == m_numberOfLines - 1 || column == m_numberOfColumns - 1) continue;
        SquareInfo info;
        // Half a side along both axes from the square's centre, the corner it shares with the next
        // square in its row, the one in the next row and the diagonal one.
        info.pos = m_squares[i]->GetPos() + Vector2(half, half);
        info.size = EDITOR_BUTTON_SIDE;
        info.type = 1;
        m_buttons.push_back(std::make_unique<TurnButton>(info, pointers, m_sqSize,
                                                         BlankSprite(EDITOR_BUTTON_SIDE, EDITOR_BUTTON_COLOR)));
    }
}

// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<MiniGame> MakeRotatedSquaresGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModeRotatedSquare>(settings, font, strings);
}

} // namespace minigames
