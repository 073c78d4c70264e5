#pragma once
// Shared pieces of the dialog menu tests: the widget pictures (sprites "normal" and "hover" of the test
// manager), the test font, a string table with the dialog texts, and a menu manager holding the menu under test
// at its id beside a profile list that counts ShowItems.

#include "gui/Button.h"
#include "gui/Picture.h"
#include "media/Font.h"
#include "media/StringTable.h"
#include "menu/IMenu.h"
#include "menu/MenuManager.h"
#include "support/StringTableFile.h"
#include "support/TempDir.h"
#include "tests/gui/WidgetTestSupport.h"

#include <memory>
#include <string>
#include <vector>

// Stands in for the profile list (menu 3): counts how often its widgets are shown again.
class ShowCountingMenu : public menu::IMenu {
public:
    void ShowItems() override { ++shows; }
    int shows = 0;
};

class DialogMenuTest : public WidgetTest {
protected:
    // Made by the font maker at build time from DejaVu Sans at 20 pixels.
    static constexpr const char* FONT_FILE = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";
    static constexpr float OPEN_SECONDS = 0.2f;
    static constexpr float STEP = 0.05f;
    // Where the dialogs go and where their widgets sit relative to that point.
    inline static const Vector2 POSITION{512, 384};
    inline static const Vector2 TEXT_POS{0, -40};
    inline static const Vector2 OK_AT{-60, 70};
    inline static const Vector2 CANCEL_AT{60, 70};
    inline static const Vector2 BUTTON_SIZE{40, 20};
    static constexpr float TEXT_SIZE = 26.0f;
    static constexpr float BOX_WIDTH = 200.0f;

    void SetUp() override {
        WidgetTest::SetUp();
        font = std::make_unique<Font>(FONT_FILE);
        ASSERT_TRUE(font->IsLoaded());
        const std::string path = dir.Write("strings.txt", Utf16File(L"[HGESTRINGTABLE]\r\n"
                                                                     L"ExitGame = \"AAA BBB AAA BBB AAA BBB\"\r\n"
                                                                     L"DeletePlayer = \"BAB %s ABA 100%s %n\"\r\n"
                                                                     L"Hello = \"AB AB\"\r\n"
                                                                     L"Percent = \"100%s %n\"\r\n"));
        strings = std::make_unique<StringTable>(path.c_str());
        ASSERT_NE(strings->GetString(L"Hello"), nullptr);
        manager = std::make_unique<MenuManager>();
        manager->SetSoundPlayer([](const std::string&) {});
    }
    void TearDown() override {
        manager.reset();
        strings.reset();
        font.reset();
        WidgetTest::TearDown();
    }

    static std::unique_ptr<gui::Picture> Back() { return std::make_unique<gui::Picture>("normal", Vector2{}); }
    static std::unique_ptr<gui::Button> MakeButton(const Vector2& at) {
        return std::make_unique<gui::Button>("normal", "hover", at, BUTTON_SIZE, false);
    }

    // Puts `dialog` at its id and the profile list at its own, leaving the other ids empty, then initialises them all.
    template <typename Menu>
    Menu* Install(std::unique_ptr<Menu> dialog) {
        Menu* raw = dialog.get();
        const int index = MenuIndex(dialog->GetId());
        auto profiles = std::make_unique<ShowCountingMenu>();
        profiles->SetId(MenuId::PROFILES);
        this->profiles = profiles.get();
        std::unique_ptr<menu::IMenu> dialogMenu = std::move(dialog);
        for (int i = 0; i < MENU_COUNT; ++i) {
            if (i == index) manager->Add(std::move(dialogMenu));
            else if (i == MenuIndex(MenuId::PROFILES)) manager->Add(std::move(profiles));
            else manager->Add(nullptr);
        }
        manager->InitAll(Resources(), font.get(), strings.get());
        return raw;
    }
    void Run(float seconds, const Vector2& mouse = Vector2{}) {
        for (float t = 0; t < seconds - 1e-5f; t += STEP) manager->Update(mouse, STEP);
    }
    void OpenFully(MenuId id) {
        manager->Open(id, OPEN_SECONDS);
        Run(OPEN_SECONDS + 2 * STEP);
        ASSERT_TRUE(manager->IsOpen(id));
    }
    // A press and release at a screen point, after a frame with the pointer there.
    void Click(const Vector2& at) {
        manager->Update(at, STEP);
        manager->OnMouseDown();
        manager->OnMouseUp();
    }
    // The quads the font draws for `text` in the dialog's box, at the dialog's scale and colour.
    std::vector<RecordingEngine::DrawnQuad> ExpectedText(const std::wstring& text, const Vector2& centre,
                                                        std::uint32_t color) {
        const float oldScale = font->GetScale();
        const std::uint32_t oldColor = font->GetColor();
        font->SetScale(TEXT_SIZE / 32.0f);
        font->SetColor(color);
        const float height = font->GetWrappedHeight(text.c_str(), BOX_WIDTH);
        auto quads = Drawn([&] {
            font->RenderBox(centre.x - BOX_WIDTH / 2, centre.y - height / 2, BOX_WIDTH, height,
                            Font::ALIGN_CENTER | Font::ALIGN_MIDDLE, text.c_str());
        });
        font->SetColor(oldColor);
        font->SetScale(oldScale);
        return quads;
    }
    static bool SameQuads(const std::vector<RecordingEngine::DrawnQuad>& a,
                          const std::vector<RecordingEngine::DrawnQuad>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int k = 0; k < 4; ++k) {
                const Vertex& va = a[i].quad.v[k];
                const Vertex& vb = b[i].quad.v[k];
                if (va.x != vb.x || va.y != vb.y || va.col != vb.col) return false;
            }
        return true;
    }

    TempDir dir;
    std::unique_ptr<Font> font;
    std::unique_ptr<StringTable> strings;
    std::unique_ptr<MenuManager> manager;
    ShowCountingMenu* profiles = nullptr;
};
