#pragma once
// An in-game panel that is only a bag: the bag operations go to a real ItemPanel, everything else does nothing.
// For the windows that hand items to the bag through the panel interface.

#include "gui/GameParts.h"
#include "gui/ItemPanel.h"

class BagPanelStub : public gui::IGamePlayPanel {
public:
    explicit BagPanelStub(gui::ItemPanel* bag) : m_bag(bag) {}

    void Load(ResourceManager*, Font*, Font*, StringTable*, MenuManager*) override {}
    void Update(const Vector2&, float, int) override {}
    void Render(int) override {}
    void RenderLayer(int, int) override {}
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
    void OnWrongItem(std::string&, const Vector2&, const std::string&) override {}
    void RemoveKey(const std::string& name) override { m_bag->RemoveItem(name); }
    bool HasBag() const override { return true; }
    bool HasItem(const std::string& name) const override { return m_bag->HasItem(name); }
    bool HasTakenItem() const override { return m_bag->IsItemTaken(); }
    void ClearItems() override { m_bag->ClearItems(); }
    void AddObject(const std::string& name, int playSound, int mode) override {
        m_bag->AddObject(name, playSound != 0, mode);
    }
    std::vector<SavedItem> GetItems() const override { return m_bag->GetItems(); }
    void SetBagState(int state, float seconds) override { m_bag->StartSlide(state, seconds); }
    void SetListState(int, float) override {}
    void AddObjectToBag(const std::string& name, bool playSound) override { m_bag->AddObject(name, playSound, 0); }
    void SetKeyOnMouse(const std::string& name) override { m_bag->SetKeyOnMouse(name); }
    void ReleaseItem(const std::string& name) override { m_bag->ReleaseItem(name); }
    void EnablePulseKey() override { m_bag->EnablePulseKey(); }
    Vector2 GetTargetSlotPosition(bool next) override { return m_bag->GetTargetSlotPosition(next); }
    void SetIgnoreItemClick(bool) override {}
    void SetItemStateByName(const std::string& name, int state) override { m_bag->SetItemStateByName(name, state); }
    ResourceManager* GetItemPictures() const override { return m_bag->GetItemResources(); }
    gui::IEyeSpyList* GetEyeSpyList() override { return nullptr; }
    void StartDiaryLight() override {}
    void StartMapHint(const Vector2&, float) override {}

private:
    gui::ItemPanel* m_bag;
};
