#pragma once
// Shared pieces of the widget tests: the recording engine with the widget pictures, a recorder of the actions
// (sounds) the widgets ask for, and small probes of what was drawn.

#include "media/ResourceManager.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

// Picture names for widgets that load their own files ("<name>.png", relative to the program folder).
inline const std::string NORMAL_FILE = "gui/fixtures/normal"; // 40 x 20
inline const std::string HOVER_FILE = "gui/fixtures/hover";   // 44 x 24
inline const std::string KNOB_FILE = "gui/fixtures/knob";     // 10 x 16

class WidgetTest : public RecordingEngineTest {
protected:
    void TearDown() override {
        resources.reset();
        RecordingEngineTest::TearDown();
    }
    // The GUI resource manager over the fixture pictures ("normal", "hover", "knob").
    ResourceManager* Resources() {
        if (!resources) resources = std::make_unique<ResourceManager>("gui/fixtures/widgets.res");
        return resources.get();
    }
    // What `draw` puts on the screen.
    template <typename Draw>
    std::vector<RecordingEngine::DrawnQuad> Drawn(Draw&& draw) {
        engine->ClearDrawn();
        draw();
        return engine->Quads();
    }
    // The alpha byte of a quad's first corner.
    static unsigned Alpha(const Quad& quad) { return quad.v[0].col >> 24; }
    static float Width(const Quad& quad) { return quad.v[1].x - quad.v[0].x; }
    static float Height(const Quad& quad) { return quad.v[3].y - quad.v[0].y; }

    // The sound effects asked for so far, in order.
    std::vector<std::string> Sounds() const { return listener.Texts("PlayEffectSound"); }

    ActionRecorder listener;
    std::unique_ptr<ResourceManager> resources;
};
