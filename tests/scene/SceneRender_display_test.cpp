// A small scene of two layers drawn by the real engine: a picture, a scrolling tape, a distortion mesh and a
// link on the main layer, dimmed under an open sub-layer. Read back from a render target and probed.
#include "scene/LayerHolder.h"

#include "media/ResourceManager.h"
#include "platform/engine/SdlEngine.h"
#include "scene/Layer.h"
#include "scene/Object.h"
#include "scene/Region.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

int Channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        hgeSetFactory(&CreateSdlEngine);
        engine = static_cast<SdlEngine*>(hgeCreate(ENGINE_VERSION));
        ASSERT_NE(engine, nullptr);
        engine->SetProgramFolder(TEST_SOURCE_DIR "/");
        engine->System_SetStateBool(HGE_WINDOWED, true);
        engine->System_SetStateBool(HGE_USESOUND, false);
        engine->System_SetStateBool(HGE_TEXTUREFILTER, false);
        engine->System_SetStateString(HGE_TITLE, "scene test");
        ASSERT_TRUE(engine->System_Initiate());
    }
    void TearDown() override {
        if (!engine) return;
        engine->System_Shutdown();
        engine->Release();
        engine = nullptr;
    }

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
        const HTEXTURE tex = engine->Target_GetTexture(target);
        const int w = engine->Texture_GetWidth(tex), h = engine->Texture_GetHeight(tex);
        std::vector<std::uint32_t> pixels;
        if (const std::uint32_t* p = engine->Texture_Lock(tex, true)) {
            pixels.assign(p, p + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            engine->Texture_Unlock(tex);
        }
        width = w;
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

    SdlEngine* engine = nullptr;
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
    const std::string png = TEST_BINARY_DIR "/scene_two_layers.png";
    ASSERT_TRUE(engine->System_Snapshot(png.c_str()));
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 1024);
    ASSERT_EQ(shot->h, 768);
    ExpectOpenScene([&](int x, int y) { return static_cast<const std::uint32_t*>(shot->pixels)[y * (shot->pitch / 4) + x]; });
    SDL_FreeSurface(shot);
}
