// A small scene of two layers drawn by the real engine: a picture, a scrolling tape, a distortion mesh and a
// link on the main layer, dimmed under an open sub-layer. Read back from a render target and probed.
#include "scene/LayerHolder.h"

#include "media/ResourceManager.h"
#include "scene/Layer.h"
#include "scene/Object.h"
#include "scene/Region.h"
#include "support/DisplayEngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

int Channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

class SceneRenderTest : public DisplayEngineTest {
protected:
    void SetUp() override { StartEngine("scene test"); }

    // A region around an object of the picture `descName` at `at`, scaled by `scale`.
    std::unique_ptr<math::Region> Region(const std::string& fullName, const std::string& descName, Vector2 at,
                                         float scale, ResourceManager& resources) {
        auto object = std::make_unique<math::Object>(at, at, Vector2(scale, scale), ColorRGB(1, 1, 1, 1), 0.0f,
                                                     descName);
        object->LoadGraphics(&resources);
        auto region = std::make_unique<math::Region>(
            std::vector<float>{at.x - 10, at.y - 10, at.x + 10, at.y - 10, at.x + 10, at.y + 10, at.x - 10, at.y + 10},
            fullName.substr(fullName.find_last_of('.') + 1), 1, 0, std::move(object));
        region->SetFullName(fullName);
        return region;
    }

    std::vector<std::uint32_t> Draw(LayerHolder& holder) {
        const HTARGET target = engine->Target_Create(1024, 768, false);
        EXPECT_NE(target, 0u);
        EXPECT_TRUE(engine->Gfx_BeginScene(target));
        engine->Gfx_Clear(0xFF000000);
        holder.Render();
        engine->Gfx_EndScene();
        std::vector<std::uint32_t> pixels = ReadBack(target, &width);
        engine->Target_Free(target);
        return pixels;
    }
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }

    // Main layer: a picture, a tape and a mesh, linked picture to tape; sub-layer 1: one picture.
    std::unique_ptr<LayerHolder> MakeScene(ResourceManager& resources) {
        std::vector<std::unique_ptr<math::Region>> main;
        main.push_back(Region("S.main.box", "p/box", {150, 150}, 4.0f, resources));  // 118..182 x 134..166
        main.push_back(Region("S.main.tape", "p/box", {450, 150}, 4.0f, resources)); // 418..482 x 134..166
        main.push_back(Region("S.main.mesh", "p/box", {300, 400}, 1.0f, resources));
        main[1]->GetObject()->SetTape(8.0f, 0.0f);
        main[2]->GetObject()->SetDistort(3, 3, 1.0f, 1.0f, 2.0f);
        std::vector<std::unique_ptr<math::Region>> sub;
        sub.push_back(Region("S.close.lens", "p/box", {700, 500}, 4.0f, resources)); // 668..732 x 484..516
        std::vector<std::unique_ptr<Layer>> layers;
        layers.push_back(std::make_unique<Layer>("main", "none", 3, 0, std::move(main)));
        layers.push_back(std::make_unique<Layer>("close", "none", 3, 0, std::move(sub)));
        auto holder = std::make_unique<LayerHolder>("s", "S", "none", 1, std::move(layers));
        holder->LinkObjects(0, "S.main.box", "S.main.tape", "scene/fixtures/pic.png", {1, 1, 1, 1}, 8.0f);
        return holder;
    }

    // The probes of the scene with its sub-layer open, on any image of it.
    template <typename Pixel>
    void ExpectOpenScene(Pixel at) {
        // The picture (texel: red 255, green 128, blue 255 in its top-left quarter) under the 0.4 black dim.
        const std::uint32_t box = at(125, 140);
        EXPECT_NEAR(Channel(box, 16), 153, 3);
        EXPECT_NEAR(Channel(box, 8), 77, 3);
        EXPECT_NEAR(Channel(box, 0), 153, 3);
        // The link between the two objects: green 128 dimmed, whatever part of the repeating picture is there.
        EXPECT_NEAR(Channel(at(300, 150), 8), 77, 3);
        EXPECT_NEAR(Channel(at(300, 148), 8), 77, 3);
        EXPECT_EQ(at(300, 170) & 0x00FFFFFF, 0u) << "beside the strip is the cleared background";
        // The tape and the mesh draw on the main layer too.
        EXPECT_NEAR(Channel(at(450, 150), 8), 77, 3);
        EXPECT_NEAR(Channel(at(301, 401), 8), 77, 3);
        // The open sub-layer is drawn over the dim at full strength.
        const std::uint32_t lens = at(675, 490);
        EXPECT_NEAR(Channel(lens, 16), 255, 3);
        EXPECT_NEAR(Channel(lens, 8), 128, 3);
    }

    int width = 0;
};

} // namespace

TEST_F(SceneRenderTest, TwoLayersWithTapeMeshAndLinkReadFromATarget) {
    ResourceManager resources("scene/fixtures/objects.res");
    auto holder = MakeScene(resources);
    scene::StringMap items;
    holder->Init(items, nullptr, nullptr);
    holder->EnableLayer(1, "none", false);
    // The snapshot is taken in the update, outside any render callback; the fade ends after six 0.05 s frames.
    for (int i = 0; i < 7; ++i) holder->Update(0.05f, {0, 0}, items, nullptr, nullptr);
    ASSERT_EQ(holder->GetDimState(), 0);
    const std::vector<std::uint32_t> pixels = Draw(*holder);
    ASSERT_FALSE(pixels.empty());
    ExpectOpenScene([&](int x, int y) { return At(pixels, x, y); });
}

TEST_F(SceneRenderTest, ScreenshotOfTheSceneRunByTheMainLoop) {
    ResourceManager resources("scene/fixtures/objects.res");
    auto holder = MakeScene(resources);
    scene::StringMap items;
    holder->Init(items, nullptr, nullptr);
    int frame = 0;
    engine->System_SetStateFunc(HGE_FRAMEFUNC, [&] {
        if (frame == 1) holder->EnableLayer(1, "none", false); // its snapshot is composed in the frame callback
        holder->Update(0.05f, {0, 0}, items, nullptr, nullptr);
        return ++frame == 12;
    });
    engine->System_SetStateFunc(HGE_RENDERFUNC, [&] {
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(0xFF000000);
        holder->Render();
        engine->Gfx_EndScene();
        return false;
    });
    ASSERT_TRUE(engine->System_Start());
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shot = Screenshot(TEST_BINARY_DIR "/scene_two_layers.png", &w, &h);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    ExpectOpenScene([&](int x, int y) { return shot[static_cast<std::size_t>(y * w + x)]; });
}
