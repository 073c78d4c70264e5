/*
 * Runs the flowers puzzle and its layout editor. The constructor builds a FlowerSpot or
 * FlowerBasket for each point read, and all of them share one resource manager. In play, Update
 * advances every piece and recomputes the state; a press takes a full-bloom flower onto the
 * cursor, and a release offers it to the baskets. In edit mode a press picks a piece, EditUpdate
 * moves it with the cursor, and digit keys add pieces. SaveSettings writes the current layout.
 */
#include "minigames/flowers/FlowersGame.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"

namespace minigames {

namespace {

constexpr char KIND_NAME[] = "CrazyFlowers";
static_assert(MiniGameTypeNames[CrazyFlowers::TYPE] == KIND_NAME);
// Key codes are counted from this one, and the offset picks what EditKeyDown adds.
constexpr int KEY_0 = 48;

// "Name =", "{", one tab-indented point per line with commas between, "}" and an empty line.
std::string PointBlock(const char* name, const std::vector<Vector2>& points) {
    // Two points give "Name =", "{", "\tp1,", "\tp2", "}" and a blank line; an empty list gives
    // only the braces and the blank line.
    std::string text = std::string(name) + " =\n{\n";
    for (std::size_t i = 0; i < points.size(); ++i)
        text += "\t" + FormatPoint(points[i]) + (i + 1 < points.size() ? ",\n" : "\n");
    return text + "}\n\n";
}

} // namespace

CrazyFlowers::CrazyFlowers(LuaVM& settings) {
    // Resources and both borders are read before the pieces, since every spot and basket is built
    // from them and each spot keeps its own copy of the borders.
    m_resources = LoadKindResources(settings, m_resourcePath);
    lua_State* state = settings.GetState();
    ReadSetting(state, "DownTimeBorder", m_downTimeBorder);
    ReadSetting(state, "UpTimeBorder", m_upTimeBorder);
    std::vector<Vector2> flowers, baskets;
    ReadSetting(state, "Flowers", flowers);
    ReadSetting(state, "Baskets", baskets);
    for (const Vector2& point : flowers) AddSpot(point);
    // Baskets take their kind from their place in the list: red rose, white rose, lily, gerbera.
    for (std::size_t i = 0; i < baskets.size(); ++i) AddBasket(baskets[i], static_cast<int>(i));
}

CrazyFlowers::~CrazyFlowers() = default;

void CrazyFlowers::AddSpot(const Vector2& centre) {
    m_spots.push_back(std::make_unique<FlowerSpot>(m_resources.get(), centre, m_downTimeBorder, m_upTimeBorder));
}

void CrazyFlowers::AddBasket(const Vector2& position, int kind) {
    m_baskets.push_back(std::make_unique<FlowerBasket>(m_resources.get(), position, kind));
}

std::string CrazyFlowers::SaveSettings() {
    std::string text = SettingsHeader(KIND_NAME, '\'', m_resourcePath, '\'', true);
    text += SettingsLine("DownTimeBorder", std::to_string(m_downTimeBorder)) + "\n";
    text += SettingsLine("UpTimeBorder", std::to_string(m_upTimeBorder)) + "\n";
    // Spots are written at the point they were built from, so a written file reads back into the same layout.
    std::vector<Vector2> points;
    for (const auto& spot : m_spots) points.push_back(spot->GetCentre());
    text += PointBlock("Flowers", points);
    points.clear();
    // A basket's kind is not written; reading back gives each basket the kind of its place in the
    // list.
    for (const auto& basket : m_baskets) points.push_back(basket->GetPosition());
    text += PointBlock("Baskets", points);
    return text;
}

// ---- play ----

void CrazyFlowers::Update(float dt, const Vector2& cursor) {
    m_cursor = cursor;
    for (auto& spot : m_spots) spot->Update(dt);
    for (auto& basket : m_baskets) basket->Update(dt);
    // The held-item hand while a flower is carried, the pointing hand over a flower that a press would take.
    if (m_carriedKind >= 0) {
        actions::SetCursor("handForItem");
    } else {
        for (const auto& spot : m_spots) {
            if (spot->InFullBloom() && spot->HitTest(cursor)) {
                actions::SetCursor("hand");
                break;
            }
        }
    }
    bool allFull = true;
    // A basket without an animation counts as full. With no baskets at all, allFull stays true, so
    // the recomputed state is solved from the first update.
    for (const auto& basket : m_baskets) allFull = allFull && basket->IsFull();
    m_state = allFull ? MINIGAME_SOLVED : MINIGAME_PLAYING;
}

void CrazyFlowers::OnLButtonDown(const Vector2& cursor) {
    for (auto& spot : m_spots) {
        // TryTake returns -1 for a spot that is not in full bloom or not under the cursor, and
        // empties the spot it takes from. The first spot that gives a kind wins.
        const int kind = spot->TryTake(cursor);
        if (kind < 0) continue;
        m_carriedKind = kind;
        // Without resources the kind is still carried, but nothing is drawn on the cursor.
        m_carried = m_resources ? m_resources->GetSprite(CARRIED_SPRITE_NAMES[kind]) : nullptr;
        actions::PlayEffectSound("MGflowers/takeFlower.ogg", false);
        return;
    }
}

void CrazyFlowers::OnLButtonUp(const Vector2& cursor) {
    if (m_carriedKind < 0) return;
    for (auto& basket : m_baskets) {
        bool becameFull = false;
        // A basket accepts only its own kind, only under the cursor and only while not full. The
        // first basket that accepts ends the search.
        if (!basket->TryPut(cursor, m_carriedKind, becameFull)) continue;
        actions::PlayEffectSound("MGflowers/putFlower.ogg", false);
        if (becameFull) actions::PlayEffectSound("MGflowers/basketOut.ogg", false);
        break;
    }
    // Taken by a basket or dropped elsewhere: the flower leaves the cursor either way.
    m_carried = nullptr;
    m_carriedKind = -1;
}

void CrazyFlowers::Render() {
    for (auto& spot : m_spots) spot->Render();
    for (auto& basket : m_baskets) basket->Render();
    // The carried flower is drawn last, over the pieces, at the cursor from the last update.
    if (m_carried) m_carried->Render(m_cursor.x, m_cursor.y);
}

// ---- layout editing ----

void CrazyFlowers::EditRender() {
    for (auto& spot : m_spots) {
        spot->Render();
        spot->RenderHitRect(m_engine.get());
    }
    for (auto& basket : m_baskets) {
        basket->Render();
        basket->RenderHitRect(m_engine.get());
    }
}

void CrazyFlowers::EditUpdate(float /*dt*/, const Vector2& cursor) {
    const Vector2 delta = cursor - m_lastCursor;
    if (m_pickedSpot) {
        // The picked piece follows the cursor by the cursor's movement since the last update.
        m_pickedSpot->MoveBy(delta);
    } else if (m_pickedBasket) {
        m_pickedBasket->MoveBy(delta);
    }
    m_lastCursor = cursor;
    m_cursor = cursor;
}

void CrazyFlowers::EditLButtonDown(const Vector2& cursor) {
    m_pickedSpot = nullptr;
    m_pickedBasket = nullptr;
    m_lastCursor = cursor; // the drag starts here, so the piece does not jump by an old movement
    // Spots are tested before baskets, so a spot wins where the two overlap. A bare spot keeps its
    // hit rectangle and can still be picked.
    for (auto& spot : m_spots) {
        if (spot->HitTest(cursor)) {
            m_pickedSpot = spot.get();
            return;
        }
    }
    for (auto& basket : m_baskets) {
        if (basket->HitTest(cursor)) {
            m_pickedBasket = basket.get();
            return;
        }
    }
}

void CrazyFlowers::EditLButtonUp(const Vector2& /*cursor*/) {
    m_pickedSpot = nullptr;
    m_pickedBasket = nullptr;
    m_carried = nullptr;
    m_carriedKind = -1;
}

void CrazyFlowers::EditKeyDown(int key) {
    // Digit 0 adds a spot, and 1 to FLOWER_KIND_COUNT adds a basket of kind digit - 1; other keys
    // do nothing.
    const int digit = key - KEY_0;
    if (digit == 0) {
        AddSpot(m_cursor);
    } else if (digit >= 1 && digit <= FLOWER_KIND_COUNT) {
        AddBasket(m_cursor, digit - 1);
    }
}

std::unique_ptr<MiniGame> MakeFlowersGame(LuaVM& settings, Font* /*font*/, StringTable* /*strings*/) {
    return std::make_unique<CrazyFlowers>(settings);
}

} // namespace minigames
