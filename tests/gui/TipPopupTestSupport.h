#pragma once
// Shared pieces of the help pop-up and tutorial cursor tests: the text-widget fixture plus the GUI resources
// that hold the pop-up picture "data/gui/Gameplay/ui_help" (40 x 20) and the hand "data/gui/Cursors/tutorial"
// (10 x 16).

#include "media/Animation.h"
#include "media/ResourceManager.h"
#include "tests/gui/TextTestSupport.h"

#include <memory>

class TipPopupTestBase : public TextWidgetTest {
protected:
    void TearDown() override {
        resources.reset();
        TextWidgetTest::TearDown();
    }
    ResourceManager* Resources() {
        if (!resources) resources = std::make_unique<ResourceManager>("gui/fixtures/tips.res");
        return resources.get();
    }
    // The alpha byte of a quad's first corner.
    static unsigned Alpha(const Quad& quad) { return quad.v[0].col >> 24; }
    static float Width(const Quad& quad) { return quad.v[1].x - quad.v[0].x; }
    static float Height(const Quad& quad) { return quad.v[3].y - quad.v[0].y; }

    std::unique_ptr<ResourceManager> resources;
};
