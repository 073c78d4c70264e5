/*
 * Turns the "StrategyGuide" description table into a StrategyGuide. Each page table becomes a
 * GuidePage built from three widget lists. The outer reader collects the pages, the background
 * picture, four buttons, the page text and the position, and needs every key in that order. A
 * missing or mistyped key returns null, with nothing logged here. An empty page list and pages
 * that do not read are logged, but only when an engine exists.
 */
#include "menu/StrategyGuideReader.h"

#include "gui/Button.h"
#include "gui/HyperText.h"
#include "gui/Picture.h"
#include "gui/ScaledPicture.h"
#include "gui/Text.h"
#include "gui/TextReaders.h"
#include "gui/WidgetReaders.h"
#include "luaVM/LuaReaders.h"
#include "menu/GuidePage.h"
#include "menu/StrategyGuide.h"
#include "platform/engine/Engine.h"

namespace menu {

namespace {
// The most pages a guide takes; further ones are left out.
constexpr std::size_t MAX_GUIDE_PAGES = 1000;
} // namespace

std::unique_ptr<GuidePage> LuaToStrategyGuidePage(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    GuidePage::TextList texts;
    GuidePage::LinkList links;
    GuidePage::PictureList pictures;
    // The && chain stops at the first list that fails, so a page needs all three, and the widget
    // lists already read are freed.
    if (!(GetLuaField(state, -1, "texts", texts,
                      [](lua_State* s, auto& list) { return GetLuaObjectList(s, -1, list, gui::LuaToText); }) &&
          GetLuaField(state, -1, "hyperTexts", links,
                      [](lua_State* s, auto& list) { return GetLuaObjectList(s, -1, list, gui::LuaToHyperText); }) &&
          GetLuaField(state, -1, "pictures", pictures, [](lua_State* s, auto& list) {
              return GetLuaObjectList(s, -1, list, gui::LuaToScaledPicture);
          })))
        return nullptr;
    return std::make_unique<GuidePage>(std::move(texts), std::move(links), std::move(pictures));
}

std::unique_ptr<IMenu> LuaToStrategyGuide(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::vector<std::unique_ptr<GuidePage>> pages;
    std::unique_ptr<gui::Picture> back;
    std::unique_ptr<gui::Button> leftArrow, rightArrow, home, cancel;
    std::unique_ptr<gui::Text> pageNumber;
    Vector2 pos;
    int unread = 0;
    // Links name their target by its place: a page that does not read keeps its place as an empty page.
    const auto readPages = [&unread](lua_State* s, std::vector<std::unique_ptr<GuidePage>>& list) {
        return ForEachLuaElement(s, -1, [&] {
            // Elements past the thousandth are still visited but skipped, so they are neither read
            // nor counted as unread.
            if (list.size() >= MAX_GUIDE_PAGES) return;
            std::unique_ptr<GuidePage> page = LuaToStrategyGuidePage(s);
            // The empty placeholder keeps the numbering: if page 2 of 0..4 fails, a link to page 3
            // still reaches the fourth page described.
            if (!page) {
                ++unread;
                page = std::make_unique<GuidePage>(GuidePage::TextList{}, GuidePage::LinkList{},
                                                   GuidePage::PictureList{});
            }
            list.push_back(std::move(page));
        });
    };
    if (!(GetLuaField(state, -1, "pages", pages, readPages) &&
          GetLuaField(state, -1, "back", back, gui::LuaToPicture) &&
          GetLuaField(state, -1, "leftArrow", leftArrow, gui::LuaToButton) &&
          GetLuaField(state, -1, "rightArrow", rightArrow, gui::LuaToButton) &&
          GetLuaField(state, -1, "home", home, gui::LuaToButton) &&
          GetLuaField(state, -1, "cancel", cancel, gui::LuaToButton) &&
          GetLuaField(state, -1, "text", pageNumber, gui::LuaToText) && GetLuaField(state, -1, "pos", pos)))
        return nullptr;
    // Failed pages are still filled in with placeholders, so this case arises only when "pages"
    // has no elements at all.
    if (pages.empty()) {
        EngineRef engine;
        // Without an engine, the message is dropped and the guide is still left out.
        if (engine.get()) engine->System_Log("%s", "StrategyGuide: the guide has no pages and is left out");
        return nullptr;
    }
    if (unread > 0) {
        EngineRef engine;
        if (engine.get())
            engine->System_Log("StrategyGuide: %d page description(s) do not read; they keep their places, empty",
                               unread);
    }
    // pos becomes the offset that Init moves every widget by.
    return std::make_unique<StrategyGuide>(std::move(pages), std::move(back), std::move(leftArrow),
                                           std::move(rightArrow), std::move(home), std::move(cancel),
                                           std::move(pageNumber), pos);
}

} // namespace menu
