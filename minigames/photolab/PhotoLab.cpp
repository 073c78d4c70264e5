/*
 * Runs the photo-lab mini-game: one photo, HOLDER_COUNT lens holders and at most CANCEL_INDEX + 1
 * buttons, placed from the settings. Holder 0 is put down from the start; pressing button i lowers
 * holder i + 1 and records whether every press so far has followed "TrueOrder". When a lowered
 * holder arrives, the photo advances with that verdict, and the game is solved once the photo
 * reaches STAGE_COUNT and has stopped fading. The cancel button lifts every holder but 0 and
 * resets the presses and the photo. Edit mode lets the buttons be dragged, and SaveSettings writes
 * their new centres back.
 */
#include "minigames/photolab/PhotoLab.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "minigames/photolab/PhotoLabPieces.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"

namespace minigames {

namespace {

constexpr const char* KIND_NAME = "PhotoCreater";
constexpr const char* SOUND_CANCEL = "MGPhotolab/buttonCancel.ogg";
constexpr const char* SOUND_LENS = "MGPhotolab/buttonLense.ogg";
// Buttons past the cancel button have no lens to lower and are not built.
constexpr int MAX_BUTTONS = PhotoCreaterButton::CANCEL_INDEX + 1;

} // namespace

PhotoCreater::PhotoCreater(LuaVM& settings, Font* /*font*/, StringTable* /*strings*/) {
    // Resources come first because the photo, holders and buttons are built from them;
    // resourcePath is kept for SaveSettings.
    resources = LoadKindResources(settings, resourcePath);
    std::vector<Vector2> buttonCentres;
    ReadSettings(settings);
    lua_State* L = settings.GetState();
    ReadSetting(L, "Buttons", buttonCentres,
                [](lua_State* top, std::vector<Vector2>& out) { return GetLuaPointList(top, -1, out); });

    photo = std::make_unique<PhotoCreaterPhoto>(resources.get(), photoName, photoPos, photoShowTime);
    for (int i = 0; i < HOLDER_COUNT; ++i)
        holders.push_back(std::make_unique<PhotoCreaterHolder>(resources.get(), i, leanseName, holderName,
                                                               leanseBeginPos, leanseEndPos, deltaHolder,
                                                               leanseDownTime));
    // Centres beyond MAX_BUTTONS are dropped, so SaveSettings writes back only the buttons that
    // were built.
    for (int i = 0; i < static_cast<int>(buttonCentres.size()) && i < MAX_BUTTONS; ++i)
        buttons.push_back(std::make_unique<PhotoCreaterButton>(resources.get(), buttonName, buttonCentres[i], i));
    // Holder 0 is down and drawn from the start; Reset keeps it so.
    drawOrder = {0};
    holders[0]->PutDown();
}

PhotoCreater::~PhotoCreater() = default;

void PhotoCreater::ReadSettings(LuaVM& settings) {
    lua_State* L = settings.GetState();
    ReadSetting(L, "LeanseDownTime", leanseDownTime);
    ReadSetting(L, "PhotoShowTime", photoShowTime);
    ReadSetting(L, "LeanseBeginPos", leanseBeginPos);
    ReadSetting(L, "LeanseEndPos", leanseEndPos);
    ReadSetting(L, "DeltaHolder", deltaHolder);
    ReadSetting(L, "PhotoPos", photoPos);
    ReadSetting(L, "LeanseName", leanseName);
    ReadSetting(L, "PhotoName", photoName);
    ReadSetting(L, "ButtonName", buttonName);
    ReadSetting(L, "HolderName", holderName);
    ReadSetting(L, "TrueOrder", trueOrder);
}

// ---- play ----

bool PhotoCreater::AnyHolderGoingDown() const {
    for (const auto& holder : holders)
        if (holder->GetMotion() == PhotoCreaterHolder::GOING_DOWN) return true;
    return false;
}

void PhotoCreater::OnLButtonDown(const Vector2& cursor) {
    // Presses are ignored while a lens is still going down, so lenses come down one at a time.
    if (AnyHolderGoingDown()) return;
    for (auto& button : buttons) {
        // A pressed button stays inert until Reset clears it.
        if (button->IsPressed() || !button->HitTest(cursor)) continue;
        button->SetPressed(true);
        if (button->GetIndex() == PhotoCreaterButton::CANCEL_INDEX) {
            // Reset unpresses every button, the cancel button included, so it stays usable.
            Reset();
            actions::PlayEffectSound(SOUND_CANCEL, false);
        } else {
            PressLens(button->GetIndex());
        }
        return;
    }
}

void PhotoCreater::PressLens(int buttonIndex) {
    // Button i drives holder i + 1 because holder 0 is the base, so "TrueOrder" lists holder
    // numbers. With TrueOrder {2, 1}: button 1 lowers holder 2, which equals entry 0, so right;
    // button 0 lowers holder 1, which equals entry 1, so right; any third press finds no entry and
    // is wrong.
    const int holder = buttonIndex + 1;
    // A press with no entry of "TrueOrder" to compare with counts as wrong.
    if (rightSoFar)
        rightSoFar = pressCount < static_cast<int>(trueOrder.size()) && trueOrder[pressCount] == holder;
    ++pressCount;
    holders[holder]->StartDown(rightSoFar);
    // The new lens is drawn over the ones already listed.
    drawOrder.push_back(holder);
    actions::PlayEffectSound(SOUND_LENS, false);
}

void PhotoCreater::Reset() {
    drawOrder = {0};
    pressCount = 0;
    rightSoFar = true;
    for (auto& button : buttons) button->SetPressed(false);
    // Only holders 1 and up are lifted; holder 0 stays down.
    for (int i = 1; i < HOLDER_COUNT; ++i) holders[i]->PutUp();
    photo->Reset();
}

void PhotoCreater::Update(float dt, const Vector2& cursor) {
    for (auto& holder : holders) {
        if (!holder->Update(dt)) continue;
        // The lens arrived: the photo answers, and only the newest lens is drawn from now on.
        photo->Advance(holder->IsRight());
        // drawOrder is cut to its last entry, the most recently pressed lens.
        if (!drawOrder.empty()) drawOrder = {drawOrder.back()};
    }
    for (auto& button : buttons)
        if (!button->IsPressed() && button->HitTest(cursor)) actions::SetCursor("hand");
    photo->Update(dt);
    // Solved only after the last stage's fade ends, so the final photo is shown in full first.
    if (photo->GetStage() == PhotoCreaterPhoto::STAGE_COUNT && !photo->IsFading()) state = MINIGAME_SOLVED;
}

void PhotoCreater::Render() {
    photo->Render();
    // In play only the holders listed in drawOrder are drawn, in that order, between the photo and
    // the buttons.
    for (int index : drawOrder) holders[index]->Render();
    for (auto& button : buttons) button->Render();
}

// ---- layout editing ----

void PhotoCreater::EditRender() {
    // Edit mode draws every holder and puts the photo on top, unlike play.
    for (auto& holder : holders) holder->Render();
    for (auto& button : buttons) button->Render();
    photo->Render();
}

void PhotoCreater::EditLButtonDown(const Vector2& cursor) {
    for (auto& button : buttons) {
        if (button->HitTest(cursor)) {
            // Only buttons can be dragged; the first one under the cursor is taken.
            dragged = button.get();
            return;
        }
    }
}

void PhotoCreater::EditUpdate(float /*dt*/, const Vector2& cursor) {
    if (dragged) dragged->Move(cursor - lastCursor);
    // lastCursor is refreshed on every edit update, dragging or not, so a drag moves by the
    // cursor's change since the previous update.
    lastCursor = cursor;
}

void PhotoCreater::EditLButtonUp(const Vector2& /*cursor*/) { dragged = nullptr; }

// ---- settings ----

std::string PhotoCreater::SaveSettings() {
    std::string out = SettingsHeader(KIND_NAME, '\'', resourcePath, '\'', false);
    out += SettingsLine("LeanseDownTime", FormatFloat(leanseDownTime));
    out += SettingsLine("PhotoShowTime", FormatFloat(photoShowTime));
    out += SettingsLine("LeanseBeginPos", FormatPoint(leanseBeginPos));
    out += SettingsLine("LeanseEndPos", FormatPoint(leanseEndPos));
    out += SettingsLine("PhotoPos", FormatPoint(photoPos));
    out += SettingsLine("DeltaHolder", FormatPoint(deltaHolder));
    out += SettingsLine("LeanseName", QuoteString(leanseName, '\''));
    out += SettingsLine("PhotoName", QuoteString(photoName, '\''));
    out += SettingsLine("ButtonName", QuoteString(buttonName, '\''));
    out += SettingsLine("HolderName", QuoteString(holderName, '\'')) + "\n";

    // TrueOrder {2, 1, 3} is written as "{ 2, 1, 3}"; an empty list gives "{ }".
    std::string order = "{ ";
    for (std::size_t i = 0; i < trueOrder.size(); ++i) {
        if (i > 0) order += ", ";
        order += std::to_string(trueOrder[i]);
    }
    out += SettingsLine("TrueOrder", order + "}") + "\n";

    out += "Buttons =\n{\n";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The centres written are the buttons' current ones, so moves made in edit mode are saved.
        out += "\t" + FormatPoint(buttons[i]->GetCentre());
        out += i + 1 < buttons.size() ? ",\n" : "\n";
    }
    out += "}\n\n";
    return out;
}

std::unique_ptr<MiniGame> MakePhotoLabGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<PhotoCreater>(settings, font, strings);
}

} // namespace minigames
