#include "minigames/pairpictures/PairPictures.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/pairpictures/PairPicturesCard.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace minigames {

namespace {
constexpr int PAIR_PICTURES_TYPE = 8;
constexpr int SHUFFLE_SWAPS = 2048;
// Far more cards than the screen can show; a larger grid is a data error, not a layout.
constexpr std::int64_t MAX_CARDS = 4096;
// The grid's anchor: the first card's centre is (608 - 32 x columns, 288 + 32 x lines).
constexpr float ANCHOR_X = 608.0f;
constexpr float ANCHOR_Y = 288.0f;
// A card's turn lasts a quarter of a second; a pair is held face up for its time after that.
constexpr float TURN_TIME = 0.25f;
// Longer than any player needs to look at two cards; a larger "WrongPairTime" or "RightPairTime" is a data error.
constexpr float MAX_PAIR_TIME = 10.0f;

template <typename... Args>
void LogLine(const char* format, Args... args) {
    EngineRef engine;
    if (engine.get()) engine->System_Log(format, args...);
}
} // namespace

ModePair::ModePair(LuaVM& settings, Font* /*font*/, StringTable* /*strings*/) {
    lua_State* state = settings.GetState();
    m_resources = LoadKindResources(settings, m_resourcePath);
    ReadSetting(state, "ShirtName", m_shirtName);
    if (m_resources) {
        if (m_shirtName.empty()) {
            m_ownShirt = std::make_unique<Sprite>(0, 0.0f, 0.0f, PairCard::SIZE, PairCard::SIZE);
            m_shirt = m_ownShirt.get();
        } else {
            m_shirt = m_resources->GetSprite(m_shirtName.c_str());
        }
        if (m_shirt) m_shirt->SetHotSpot(m_shirt->width / 2.0f, m_shirt->height / 2.0f);
    }
    ReadSetting(state, "NumberOfLines", m_lines);
    ReadSetting(state, "NumberOfColumns", m_columns);
    ReadSetting(state, "Pictures", m_pictures);
    m_wrongPairTime = ReadPairTime(settings, "WrongPairTime", "wrong pairs turn back at once");
    m_rightPairTime = ReadPairTime(settings, "RightPairTime", "right pairs vanish at once");
    LayOut();
    Deal();
    Shuffle();
}

ModePair::~ModePair() = default;

float ModePair::ReadPairTime(LuaVM& settings, const char* key, const char* otherwise) {
    float seconds = 0.0f;
    if (!ReadSetting(settings.GetState(), key, seconds)) return 0.0f;
    if (!std::isfinite(seconds) || seconds < 0.0f || seconds > MAX_PAIR_TIME) {
        LogLine("PairPictures: \"%s\" must lie between 0 and %g seconds; %s", key, static_cast<double>(MAX_PAIR_TIME),
                otherwise);
        return 0.0f;
    }
    return seconds;
}

// Rows from top to bottom, each from left to right. Every card needs a partner and every pair a picture: an odd
// grid leaves its last card out, and with no pictures no card is laid out.
void ModePair::LayOut() {
    if (m_lines <= 0 || m_columns <= 0) return;
    std::int64_t count = static_cast<std::int64_t>(m_lines) * m_columns;
    if (count > MAX_CARDS) {
        LogLine("PairPictures: a grid of %d x %d cards is too large; no cards are laid out", m_lines, m_columns);
        return;
    }
    if (m_pictures.empty()) {
        LogLine("PairPictures: no \"Pictures\" to deal; no cards are laid out");
        return;
    }
    if (count % 2 != 0) {
        LogLine("PairPictures: the grid of %d x %d cards is odd; the last card is left out", m_lines, m_columns);
        --count;
    }
    m_cards.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < m_columns; ++j) {
        for (int i = 0; i < m_lines; ++i) {
            if (static_cast<std::int64_t>(m_cards.size()) == count) return;
            const Vector2 pos(ANCHOR_X - 32.0f * m_columns + PairCard::SIZE * i,
                              ANCHOR_Y + 32.0f * m_lines - PairCard::SIZE * j);
            m_cards.push_back(std::make_unique<PairCard>(this, m_resources.get(), pos));
        }
    }
}

// Cards k and k + 1 share picture number (k / 2 + 1) modulo the list's length: the first pair gets the second
// picture, and the first picture comes last.
void ModePair::Deal() {
    if (m_pictures.empty()) return;
    const std::size_t pictures = m_pictures.size();
    for (std::size_t k = 0; k + 1 < m_cards.size(); k += 2) {
        const std::string& name = m_pictures[(k / 2 + 1) % pictures];
        m_cards[k]->SetPicture(name);
        m_cards[k + 1]->SetPicture(name);
    }
}

void ModePair::Shuffle() {
    const int count = static_cast<int>(m_cards.size());
    if (count == 0) return;
    for (int n = 0; n < SHUFFLE_SWAPS; ++n) {
        const int a = RandomInt(0, count - 1);
        const int b = RandomInt(0, count - 1);
        m_cards[a]->SwapPicture(*m_cards[b]);
    }
}

std::string ModePair::SaveSettings() {
    std::string out = SettingsHeader("PairPictures", '\'', m_resourcePath, '\'', true);
    out += SettingsLine("NumberOfLines", std::to_string(m_lines)) + "\n";
    out += "NumberOfColumns= " + std::to_string(m_columns) + "\n\n";
    out += SettingsLine("ShirtName", QuoteString(m_shirtName, '\'')) + "\n";
    out += "Pictures = \n{\n";
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        out += "\t" + QuoteString(m_pictures[i], '\'');
        out += i + 1 < m_pictures.size() ? ",\n" : "\n";
    }
    out += "}\n";
    // Written only when set, so a file without them is written back as it was.
    if (m_wrongPairTime > 0.0f) out += "\n" + SettingsLine("WrongPairTime", FormatFloat(m_wrongPairTime));
    if (m_rightPairTime > 0.0f) out += "\n" + SettingsLine("RightPairTime", FormatFloat(m_rightPairTime));
    return out;
}

int ModePair::GetType() { return PAIR_PICTURES_TYPE; }

void ModePair::Render() {
    for (const auto& card : m_cards) card->Render();
}

void ModePair::Update(float dt, const Vector2& cursor) {
    m_hovered = nullptr;
    if (m_state != MINIGAME_PLAYING) return;
    HoverAndTurn(dt, cursor);
    if (std::none_of(m_cards.begin(), m_cards.end(), [](const auto& card) { return card->IsAlive(); })) {
        m_state = MINIGAME_SOLVED;
        return;
    }
    // The pointing hand over a card that a press would turn up.
    if (CanTurnUp(m_hovered)) actions::SetCursor("hand");
}

void ModePair::EditUpdate(float dt, const Vector2& cursor) {
    m_hovered = nullptr;
    HoverAndTurn(dt, cursor);
}

// The top-most card under the cursor (removed ones included), the judgement of an open pair, then the cards'
// own timers: a pair is judged on the update after its second card came face up.
void ModePair::HoverAndTurn(float dt, const Vector2& cursor) {
    for (auto it = m_cards.rbegin(); it != m_cards.rend(); ++it) {
        if ((*it)->HitTest(cursor)) {
            m_hovered = it->get();
            break;
        }
    }
    CheckOpenPair();
    for (const auto& card : m_cards) card->Update(dt);
}

void ModePair::CheckOpenPair() {
    auto faceUp = [](const auto& card) { return card->GetState() == PairCard::CARD_FACE_UP; };
    const auto first = std::find_if(m_cards.begin(), m_cards.end(), faceUp);
    if (first == m_cards.end()) return;
    const auto second = std::find_if(first + 1, m_cards.end(), faceUp);
    if (second == m_cards.end()) return;
    const bool match = (*first)->GetPictureName() == (*second)->GetPictureName();
    // A pair stays face up for its time, counted from the moment the later card came face up.
    const float faceUpFor = std::min((*first)->GetElapsed(), (*second)->GetElapsed()) - TURN_TIME;
    if (faceUpFor < (match ? m_rightPairTime : m_wrongPairTime)) return;
    for (PairCard* card : {first->get(), second->get()}) {
        card->SetState(match ? PairCard::CARD_VANISHING : PairCard::CARD_TURNING_DOWN);
        card->ResetTimer();
    }
}

// A face-down card turns up unless two cards are already turning up or lie face up; cards turning down or
// vanishing do not count.
bool ModePair::CanTurnUp(const PairCard* card) const {
    if (!card || card->GetState() != PairCard::CARD_FACE_DOWN) return false;
    const auto open = std::count_if(m_cards.begin(), m_cards.end(), [](const auto& other) {
        return other->GetState() == PairCard::CARD_TURNING_UP || other->GetState() == PairCard::CARD_FACE_UP;
    });
    return open != 2;
}

void ModePair::OnLButtonDown(const Vector2& /*cursor*/) {
    if (!CanTurnUp(m_hovered)) return;
    m_hovered->SetState(PairCard::CARD_TURNING_UP);
    m_hovered->ResetTimer();
}

std::unique_ptr<MiniGame> MakePairPictures(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModePair>(settings, font, strings);
}

} // namespace minigames
