// The game world's operations that scene scripts and GUI pieces reach through the actions and that act on GUI
// pieces the world owns: the dialog balloon, the click counter, the comics captions, the curtains, the hint
// path effect, the fader, the EyeSpy list, the EyeSpy-complete window and the item window. A piece the GUI
// description did not produce is absent, and the operation then does nothing (queries give their default).

#include "core/GameWorld.h"

#include "core/Game.h"
#include "common/TextConvert.h"
#include "media/StringTable.h"

namespace {
constexpr std::size_t MAX_KEY_CHARS = 256;
constexpr float NO_CAPTIONS_TIME = 10.0f;
constexpr float EYE_SPY_SLIDE_SECONDS = 0.5f;
} // namespace

void GameWorld::ResetClickCounter() {
    if (m_clickCounter) m_clickCounter->Reset();
    m_clickBurst = false;
}

float GameWorld::GetComicsStrTime() const {
    return m_captions ? m_captions->GetTime() : NO_CAPTIONS_TIME;
}

void GameWorld::SkipComics() {
    if (m_captions) m_captions->Skip();
}

void GameWorld::PlayCurtain(int which) {
    switch (which) {
    case 0:
        if (m_inGameCurtain) m_inGameCurtain->PlayForward();
        break;
    case 1:
        if (m_finalCurtain) m_finalCurtain->Start();
        break;
    case 2:
        if (m_inGameCurtain) m_inGameCurtain->PlayForward();
        if (m_finalCurtain) m_finalCurtain->PlayForward();
        break;
    default:
        break;
    }
}

void GameWorld::SetHintPoints(const std::vector<Vector2>& points) {
    if (m_hintProc) m_hintProc->SetHintPoints(points);
}

void GameWorld::SetFaderX(float x) {
    if (m_faderSettings) m_faderSettings->shift = x;
}

void GameWorld::CompleteString(const std::string& key, const Vector2& point) {
    gui::IEyeSpyList* list = m_gamePlayMenu ? m_gamePlayMenu->GetEyeSpyList() : nullptr;
    StringTable* strings = g_game ? g_game->GetStrings() : nullptr;
    if (!list || !strings) return;
    const std::wstring wideKey = ToWide(key).substr(0, MAX_KEY_CHARS);
    if (const wchar_t* text = strings->GetString(wideKey.c_str())) list->CompleteString(text, m_iSpyRemove, point);
}

void GameWorld::ShowItemWindow(const std::string& name, const std::string& second, const std::string& captionKey) {
    if (!m_itemWindow) return;
    m_itemWindow->SetItem(name, second, captionKey);
    m_itemWindow->Show(false);
}

void GameWorld::IgnoreItemClick() {
    m_itemClickHandled = true;
    if (m_gamePlayMenu) m_gamePlayMenu->SetIgnoreItemClick(true);
}

void GameWorld::OnEyeSpyComplete() {
    if (m_eyeSpyWnd) m_eyeSpyWnd->Show();
    if (m_gamePlayMenu) {
        m_gamePlayMenu->SetListState(3, EYE_SPY_SLIDE_SECONDS);
        m_gamePlayMenu->SetBagState(1, EYE_SPY_SLIDE_SECONDS);
    }
}
