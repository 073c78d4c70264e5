/*
 * Gives every member of the in-game panel interface an empty body, so a test fake derives from it
 * and overrides only the calls it records or answers. Queries give false, zero, an empty list, a
 * default vector or a null list, and commands change nothing. There is no state, so the calls may
 * come in any order and any number of times.
 */
#pragma once
// An in-game panel that does nothing and answers every question with "no": test fakes derive from it and
// override only what they watch, so a change of the panel interface is made here once.

#include "scene/GameParts.h"

#include <string>
#include <vector>

class NullGamePlayPanel : public gui::IGamePlayPanel {
public:
    void RenderLayer(int, int) override {}
    void Load(ResourceManager*, Font*, Font*, StringTable*, gui::IMenuOpener*) override {}
    void Update(const Vector2&, float, int) override {}
    void Render(int) override {}
    // The string reference is never written, so the caller keeps whatever it passed in.
    bool OnMouseDown(int, std::string&, int) override { return false; }
    void OnMouseUp() override {}
    void OnMouseWheel(int) override {}
    void SetHintProc(gui::IHintProc*) override {}
    int GetAge() const override { return 0; }
    void SetAge(int) override {}
    void ChangeAge(int, float, int) override {}
    void SetMapEnabled(bool) override {}
    void SetHintGameType(int) override {}
    void ResetHintLock() override {}
    void SkipHintWait() override {}
    void SetHintSceneKind(int, bool) override {}
    void SetHintButtonMode(int) override {}
    void ResetHint(const Vector2&, const Vector2&, bool) override {}
    void ClearEyeSpy() override {}
    void SetMgTip(const std::wstring&) override {}
    // The string reference is left untouched here as well.
    void OnWrongItem(std::string&, const Vector2&, const std::string&) override {}
    void RemoveKey(const std::string&) override {}
    bool HasBag() const override { return false; }
    bool HasItem(const std::string&) const override { return false; }
    bool HasTakenItem() const override { return false; }
    void ClearItems() override {}
    void AddObject(const std::string&, int, int) override {}
    // A fresh empty vector on each call, so code that walks the panel's items sees none.
    std::vector<SavedItem> GetItems() const override { return {}; }
    void SetBagState(int, float) override {}
    void SetListState(int, float) override {}
    void AddObjectToBag(const std::string&, bool) override {}
    void SetKeyOnMouse(const std::string&) override {}
    void ReleaseItem(const std::string&) override {}
    void EnablePulseKey() override {}
    // A value-initialised Vector2, from the braces.
    Vector2 GetTargetSlotPosition(bool) override { return {}; }
    void SetIgnoreItemClick(bool) override {}
    // Null, so a caller that uses the list has to check the pointer first.
    gui::IEyeSpyList* GetEyeSpyList() override { return nullptr; }
    void StartDiaryLight() override {}
    void StartMapHint(const Vector2&, float) override {}
};
