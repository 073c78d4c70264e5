#include "menu/DeletePlayer.h"

#include "actions/Actions.h"
#include "menu/Settings.h"
#include "gui/Button.h"
#include "gui/Picture.h"
#include "media/StringTable.h"
#include "menu/MenuManager.h"

namespace menu {

namespace {
constexpr const wchar_t* QUESTION_KEY = L"DeletePlayer";
constexpr const wchar_t* NAME_MARK = L"%s";
} // namespace

DeletePlayer::DeletePlayer(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
                           std::unique_ptr<gui::Button> cancelButton, const Vector2& position,
                           const Vector2& textPos, const ColorRGB& textColor, float textSize, float boxWidth)
    : ConfirmDialog(std::move(back), std::move(okButton), std::move(cancelButton), position, textPos, textColor,
                    textSize, boxWidth, QUESTION_KEY),
      m_save(actions::SaveSettings) {
    SetId(MenuId::DELETE_PLAYER);
}

std::wstring DeletePlayer::PutInName(const std::wstring& text, const std::wstring& name) {
    const std::size_t at = text.find(NAME_MARK);
    if (at == std::wstring::npos) return text;
    return text.substr(0, at) + name + text.substr(at + std::wstring(NAME_MARK).size());
}

void DeletePlayer::SetText(const std::wstring& key) {
    const wchar_t* found = m_strings ? m_strings->GetString(key.c_str()) : nullptr;
    if (!found) return;
    ShowText(PutInName(found, m_settings ? m_settings->GetCurrentPlayer() : std::wstring()));
}

void DeletePlayer::Open(float seconds) {
    // The opening animation takes its picture of the menu at once: the question must name the player first.
    if (!IsAnimating()) SetText(QUESTION_KEY);
    ConfirmDialog::Open(seconds);
}

void DeletePlayer::DeleteCurrentPlayer() {
    if (!m_settings) return;
    std::vector<PlayerRecord> players = m_settings->GetPlayers();

    // Empty the current player's slot; it keeps its file name, which now holds a fresh profile. Only a player
    // is deleted: an empty current name must not match a free slot (step -1), which would lower every step.
    const std::wstring current = m_settings->GetCurrentPlayer();
    for (PlayerRecord& found : players) {
        if (found.name != current || !found.IsPlayer()) continue;
        found.name.clear();
        found.age = 0;
        found.enableTutorial = 0;
        found.enableMap = 0;
        found.gameType = 0;
        m_settings->WriteFreshProfile(found.fileName);
        const int removedStep = found.step;
        for (PlayerRecord& other : players)
            if (other.step > removedStep) --other.step;
        found.step = -1;
        break;
    }

    // The list goes in before the next player becomes current, so that the profile reload finds that player's
    // record (and file) in the edited list.
    std::wstring next;
    bool hasNext = false;
    for (const PlayerRecord& record : players) {
        if (record.step >= 0) {
            next = record.name;
            hasNext = true;
            break;
        }
    }
    m_settings->SetPlayers(std::move(players));
    if (hasNext) m_settings->SetCurrentPlayer(next);
    if (m_save) m_save();
}

void DeletePlayer::OnOk() {
    DeleteCurrentPlayer();
    OnCancel();
}

void DeletePlayer::OnCancel() {
    if (!m_manager) return;
    m_manager->Close(MenuId::DELETE_PLAYER, CLOSE_SECONDS);
    m_manager->ShowMenuItems(MenuId::PROFILES);
}

} // namespace menu
