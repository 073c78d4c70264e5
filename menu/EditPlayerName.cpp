/*
 * Drives the name entry. OnChar edits the field. OK and Enter go through Confirm, which checks the
 * name and then either renames the current player or calls CreatePlayer. Every refusal opens the
 * message box with a string-table key. The mode decides whether Open empties the field and whether
 * exit may leave. Settings changes are written through the replaceable save action after they are
 * made.
 */
#include "menu/EditPlayerName.h"

#include "actions/Actions.h"
#include "menu/Settings.h"
#include "gui/Button.h"
#include "gui/Picture.h"
#include "gui/Text.h"
#include "menu/ManagerPlayers.h"
#include "menu/MenuManager.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace menu {

namespace {
// Only key codes of digits and capital letters count; a lower-case letter's code falls outside
// both ranges and is dropped.
bool IsNameKey(int key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

// Returned when there is no field, so GetEditText never hands out a reference to a temporary.
const std::wstring EMPTY_TEXT;
} // namespace

EditPlayerName::EditPlayerName(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Picture> title,
                               std::unique_ptr<gui::Button> okButton, std::unique_ptr<gui::Button> exitButton,
                               std::unique_ptr<gui::Text> field, const Vector2& position, float maxWidth)
    : m_maxWidth(maxWidth), m_save(actions::SaveSettings) {
    SetId(MenuId::EDIT_NAME);
    SetMode(MODE_CREATE);
    if (okButton) okButton->SetId(OK_ID);
    if (exitButton) exitButton->SetId(EXIT_ID);
    m_field = field.get();
    AddItem(std::move(back));
    AddItem(std::move(title));
    AddItem(std::move(okButton));
    AddItem(std::move(exitButton));
    AddItem(std::move(field));
    // The widgets are placed here, at construction.
    Move(position);
}

EditPlayerName::~EditPlayerName() = default;

const std::wstring& EditPlayerName::GetEditText() const {
    return m_field ? m_field->GetText() : EMPTY_TEXT;
}

void EditPlayerName::SetEditText(const std::wstring& text) {
    if (m_field) m_field->SetText(text);
}

void EditPlayerName::BeginRename() {
    SetEditText(m_settings ? m_settings->GetCurrentPlayer() : std::wstring());
    SetMode(MODE_RENAME);
}

void EditPlayerName::BeginCreate() {
    SetEditText(std::wstring());
    SetMode(MODE_CREATE);
}

bool EditPlayerName::Update(const Vector2& mouse, float dt, bool& finished) {
    // While an animation runs, the base step decides the result; otherwise its result is dropped
    // and false is returned.
    if (m_animation) return IMenu::Update(mouse, dt, finished);
    IMenu::Update(mouse, dt, finished);
    m_caretTime += dt;
    // The timer restarts at each flip, so the caret toggles roughly every 0.4 seconds.
    if (m_caretTime > CARET_SECONDS) {
        m_caretTime = 0.0f;
        if (m_field) m_field->SetCaret(!m_field->GetCaret());
    }
    return false;
}

void EditPlayerName::OnMouseUp() {
    if (m_animation) return;
    for (auto& item : m_items) {
        if (!item->OnMouseUp(&m_mouse)) continue;
        if (item->GetId() == OK_ID) {
            Confirm();
        } else if (item->GetId() == EXIT_ID) {
            // In mode 2, exit only shows a message, so the entry cannot be left without a player.
            if (GetMode() == MODE_REQUIRED) {
                Refuse(L"MustCreatePlayer");
            } else {
                CloseAndShowProfiles();
            }
        }
    }
}

void EditPlayerName::OnChar(int key) {
    if (m_animation || !m_field) return;
    // This is a copy, so a key that makes the name too wide can put the previous text back.
    const std::wstring text = m_field->GetText();
    if (key == vk::BACKSPACE) {
        if (!text.empty()) m_field->SetText(text.substr(0, text.size() - 1));
    } else if (key == vk::ENTER) {
        Confirm();
    } else if (IsNameKey(key)) {
        // The length is checked before appending: at 64 characters no further key is added.
        if (text.size() >= MAX_NAME_LENGTH) return;
        m_field->SetText(text + static_cast<wchar_t>(key));
        // The key is refused when the name would be drawn wider than the field allows.
        if (m_field->GetWidth() > m_maxWidth) m_field->SetText(text);
    }
}

void EditPlayerName::Open(float seconds) {
    // Ignored while an animation runs, so a second Open cannot restart it.
    if (m_animation) return;
    // Rename keeps the name BeginRename put in; mode 2 empties the field but keeps the mode, so
    // exit stays blocked.
    if (GetMode() != MODE_RENAME) {
        SetEditText(std::wstring());
        if (GetMode() != MODE_REQUIRED) SetMode(MODE_CREATE);
    }
    IMenu::Open(seconds);
}

void EditPlayerName::Close(float seconds) {
    if (m_animation) return;
    IMenu::Close(seconds);
    // The mode is reset after the closing starts, so the next Open empties the field unless
    // BeginRename runs first.
    SetMode(MODE_CREATE);
}

bool EditPlayerName::CheckName(int& reason) const {
    const std::wstring& text = GetEditText();
    // all_of is also true for an empty string, so both an empty name and a name of only spaces are
    // refused as empty.
    if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c == L' '; })) {
        reason = REFUSED_EMPTY;
        return true;
    }
    if (m_settings) {
        for (const PlayerRecord& record : m_settings->GetPlayers()) {
            if (record.name == text) {
                reason = REFUSED_TAKEN;
                return true;
            }
        }
    }
    return false;
}

void EditPlayerName::Refuse(const wchar_t* key) {
    if (!m_manager) return;
    m_manager->SetMessageText(key);
    m_manager->Open(MenuId::MESSAGE_BOX, CLOSE_SECONDS);
}

void EditPlayerName::CloseAndShowProfiles() {
    if (!m_manager) return;
    m_manager->Close(MenuId::EDIT_NAME, CLOSE_SECONDS);
    m_manager->ShowMenuItems(MenuId::PROFILES);
}

void EditPlayerName::Confirm() {
    // Without settings nothing is checked or changed and no message appears.
    if (!m_settings) return;
    int reason = 0;
    if (CheckName(reason)) {
        Refuse(reason == REFUSED_TAKEN ? L"AlreadyName" : L"CantCreateEmpty");
        return;
    }
    if (GetMode() == MODE_RENAME) {
        const std::wstring name = GetEditText();
        // The current player's record takes the new name first; the current name is then set to
        // match it.
        m_settings->RenameCurrentPlayer(name);
        m_settings->SetCurrentPlayer(name);
        CloseAndShowProfiles();
        if (m_save) m_save();
        return;
    }
    // Without a free slot nothing was created: the entry stays open under the message.
    if (CreatePlayer()) CloseAndShowProfiles();
}

bool EditPlayerName::CreatePlayer() {
    if (!m_settings) return false;
    // A working copy: the settings change only through SetPlayers at the end, so any early return
    // leaves them untouched.
    std::vector<PlayerRecord> players = m_settings->GetPlayers();
    int reason = 0;
    // Checked again because CreatePlayer is public and can run without Confirm.
    if (CheckName(reason)) {
        Refuse(reason == REFUSED_TAKEN ? L"AlreadyName" : L"CantCreateEmpty");
        return false;
    }
    // Starts at -1 so that the first player gets step 0; with steps 0 and 2, the new player gets
    // 3.
    int highestStep = -1;
    for (const PlayerRecord& record : players) highestStep = std::max(highestStep, record.step);
    auto slot =
        std::find_if(players.begin(), players.end(), [](const PlayerRecord& record) { return record.name.empty(); });
    if (slot == players.end()) {
        // The stored slots are all taken; while fewer than the most players exist, the new one gets a slot of its
        // own (a game's settings may come with fewer slots, or none).
        if (m_settings->CountPlayers() >= ManagerPlayers::MAX_PLAYERS) {
            Refuse(L"MaxPlayers");
            return false;
        }
        slot = players.insert(players.end(), PlayerRecord{});
    }
    // A slot without a save file of its own (none, not a plain name, or one another slot names) is given one, so
    // that the new player's progress is kept and never mixed with another player's.
    if (!Settings::OwnsSaveFileName(players, static_cast<std::size_t>(slot - players.begin()))) {
        // The file name is chosen against the working list, which already holds the new slot.
        std::string fileName = m_settings->UnusedSaveFileName(players);
        if (fileName.empty()) {
            EngineRef engine;
            engine->System_Log("%s", "No free save file name is left for a new player");
            return false;
        }
        slot->fileName = std::move(fileName);
    }
    const std::wstring name = GetEditText();
    slot->name = name;
    slot->step = highestStep + 1;
    // The list goes in before the player becomes current, so that the profile reload finds the new record.
    m_settings->SetPlayers(std::move(players));
    m_settings->SetCurrentPlayer(name);
    if (m_save) m_save();
    return true;
}

} // namespace menu
