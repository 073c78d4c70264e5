#include "minigames/brokenpicture/BrokenPicture.h"

#include "actions/Actions.h"
#include "common/MathUtil.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/brokenpicture/BrokenPicturePiece.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineRandom.h"

#include <algorithm>

namespace minigames {

namespace {
constexpr int BROKEN_PICTURE_TYPE = 13;
constexpr int SHUFFLE_SWAPS = 256;
constexpr float SECONDS_PER_PIXEL = 0.0015f; // the glide's speed
const char* const CLICK_SOUND = "MGbox/clickIt.ogg";

// Keys of the layout editor.
constexpr int KEY_A = 'A';
constexpr int KEY_D = 'D';
constexpr int KEY_S = 'S';
constexpr int KEY_W = 'W';

void LogLine(const char* format, int a, int b, int c, int d) {
    EngineRef engine;
    if (engine.get()) engine->System_Log(format, a, b, c, d);
}
} // namespace

BrokenPicture::BrokenPicture(LuaVM& settings, Font* /*font*/, StringTable* /*strings*/) {
    lua_State* state = settings.GetState();
    ReadSetting(state, "Delta", m_delta);
    m_resources = LoadKindResources(settings, m_resourcePath);
    ReadSetting(state, "Name", m_name);
    ReadSetting(state, "FieldSize", m_fieldSize);
    CutPicture();
    Shuffle();
}

BrokenPicture::~BrokenPicture() = default;

// Cuts the picture into rows x columns pieces, row by row from the top left, each placed at `delta` plus its
// place in the picture. Without a resource manager or picture there are no pieces (solved at the first update).
void BrokenPicture::CutPicture() {
    Sprite* picture = m_resources ? m_resources->GetSprite(m_name.c_str()) : nullptr;
    if (!picture) return;
    int rows = WholeBound(m_fieldSize.x);
    int columns = WholeBound(m_fieldSize.y);
    if (rows <= 0 || columns <= 0) return;

    // A piece narrower or lower than one pixel shows nothing; such a grid is cut as fine as the picture allows.
    const int maxRows = std::max(1, ClampedInt(picture->height));
    const int maxColumns = std::max(1, ClampedInt(picture->width));
    if (rows > maxRows || columns > maxColumns) {
        LogLine("BrokenPicture: field size %d x %d is finer than the picture's pixels, cut %d x %d", rows, columns,
                std::min(rows, maxRows), std::min(columns, maxColumns));
        rows = std::min(rows, maxRows);
        columns = std::min(columns, maxColumns);
    }
    // However large the picture, pieces finer than the screen can show are not cut.
    BoundGridToScreen("BrokenPicture", columns, rows, 0.0f, 0.0f);

    const float w = picture->width / static_cast<float>(columns);
    const float h = picture->height / static_cast<float>(rows);
    m_pieces.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < columns; ++k) {
            // A new sprite on the picture's texture. Its rectangle is cut from the picture's own rectangle,
            // which need not start at the texture's corner (a picture kept in a shared texture).
            auto sprite = std::make_unique<Sprite>(picture->GetTexture(), picture->tx + k * w, picture->ty + r * h,
                                                   w, h);
            sprite->SetHotSpot(w / 2.0f, h / 2.0f);
            const Vector2 home(k * w + w / 2.0f, r * h + h / 2.0f);
            m_pieces.push_back(std::make_unique<PicturePiece>(std::move(sprite), home, Vector2(w, h)));
        }
    }
    MoveAll(m_delta);
}

void BrokenPicture::Shuffle() {
    const int count = static_cast<int>(m_pieces.size());
    if (count == 0) return;
    for (int i = 0; i < SHUFFLE_SWAPS; ++i) {
        const int a = RandomInt(0, count - 1);
        const int b = RandomInt(0, count - 1);
        if (a == b) continue;
        const Vector2 positionA = m_pieces[a]->GetPosition();
        m_pieces[a]->SetPosition(m_pieces[b]->GetPosition());
        m_pieces[b]->SetPosition(positionA);
    }
}

std::string BrokenPicture::SaveSettings() {
    std::string out = SettingsHeader("BrokenPicture", '"', m_resourcePath, '\'', true);
    out += SettingsLine("Name", QuoteString(m_name, '"')) + "\n";
    out += SettingsLine("Delta", FormatPoint(m_delta)) + "\n";
    out += SettingsLine("FieldSize", FormatPoint(m_fieldSize)) + "\n";
    return out;
}

int BrokenPicture::GetType() { return BROKEN_PICTURE_TYPE; }

// Pieces at rest first, then the active ones (under the cursor, selected, gliding), so those lie on top.
void BrokenPicture::Render() {
    for (const auto& piece : m_pieces)
        if (piece->GetMode() == PicturePiece::PIECE_IDLE) piece->Render();
    for (const auto& piece : m_pieces)
        if (piece->GetMode() != PicturePiece::PIECE_IDLE) piece->Render();
}

void BrokenPicture::Update(float dt, const Vector2& cursor) {
    bool allInPlace = true;
    for (const auto& piece : m_pieces) {
        piece->Update(dt, cursor);
        if (!piece->IsInPlace()) allInPlace = false;
    }
    m_state = allInPlace ? MINIGAME_SOLVED : MINIGAME_PLAYING;
    // The pointing hand over a piece that a press would select, let go or swap.
    if (m_state == MINIGAME_PLAYING && !AnyMoving() && PieceAt(cursor)) actions::SetCursor("hand");
}

void BrokenPicture::OnLButtonDown(const Vector2& cursor) {
    if (AnyMoving()) return;
    PicturePiece* clicked = PieceAt(cursor);
    if (!clicked) return;
    actions::PlayEffectSound(CLICK_SOUND, false);

    const auto selectedIt = std::find_if(m_pieces.begin(), m_pieces.end(), [](const auto& piece) {
        return piece->GetMode() == PicturePiece::PIECE_SELECTED;
    });
    if (selectedIt == m_pieces.end()) {
        clicked->SetMode(PicturePiece::PIECE_SELECTED);
        return;
    }
    PicturePiece* selected = selectedIt->get();
    if (selected == clicked) {
        selected->SetMode(PicturePiece::PIECE_IDLE);
        return;
    }
    const Vector2 from = selected->GetPosition();
    const Vector2 to = clicked->GetPosition();
    const float seconds = (to - from).Length() * SECONDS_PER_PIXEL;
    selected->StartMove(to, seconds);
    clicked->StartMove(from, seconds);
}

void BrokenPicture::EditKeyDown(int key) {
    Vector2 offset;
    switch (key) {
    case KEY_A: offset = {-1.0f, 0.0f}; break;
    case KEY_D: offset = {1.0f, 0.0f}; break;
    case KEY_S: offset = {0.0f, -1.0f}; break;
    case KEY_W: offset = {0.0f, 1.0f}; break;
    default: return;
    }
    m_delta += offset;
    MoveAll(offset);
}

PicturePiece* BrokenPicture::PieceAt(const Vector2& point) const {
    for (const auto& piece : m_pieces)
        if (piece->OnClick(point)) return piece.get();
    return nullptr;
}

bool BrokenPicture::AnyMoving() const {
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [](const auto& piece) { return piece->GetMode() == PicturePiece::PIECE_MOVING; });
}

void BrokenPicture::MoveAll(const Vector2& offset) {
    for (const auto& piece : m_pieces) piece->Move(offset);
}

std::unique_ptr<MiniGame> MakeBrokenPicture(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<BrokenPicture>(settings, font, strings);
}

} // namespace minigames
