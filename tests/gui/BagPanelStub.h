#pragma once
// An in-game panel that is only a bag: the bag operations go to a real ItemPanel, everything else does nothing.
// For the windows that hand items to the bag through the panel interface.

#include "gui/ItemPanel.h"
#include "support/NullGamePlayPanel.h"

class BagPanelStub : public NullGamePlayPanel {
public:
    explicit BagPanelStub(gui::ItemPanel* bag) : m_bag(bag) {}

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
    void AddObjectToBag(const std::string& name, bool playSound) override { m_bag->AddObject(name, playSound, 0); }
    void SetKeyOnMouse(const std::string& name) override { m_bag->SetKeyOnMouse(name); }
    void ReleaseItem(const std::string& name) override { m_bag->ReleaseItem(name); }
    void EnablePulseKey() override { m_bag->EnablePulseKey(); }
    Vector2 GetTargetSlotPosition(bool next) override { return m_bag->GetTargetSlotPosition(next); }
    void SetItemStateByName(const std::string& name, int state) override { m_bag->SetItemStateByName(name, state); }
    ResourceManager* GetItemPictures() const override { return m_bag->GetItemResources(); }

private:
    gui::ItemPanel* m_bag;
};
