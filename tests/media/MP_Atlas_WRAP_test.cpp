#include "MP_TestFixture.h"

#include "media/MP_Atlas_WRAP.h"
#include "platform/particles/Magic.h"
#include "platform/particles/ParticleImage.h"
#include "support/TempDir.h"

#include <vector>

namespace {

// A 2 x 2 image: red, green / blue, white, all opaque (pixels R, G, B, A).
std::string FourColours() {
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    return particles::EncodePng(2, 2, rgba);
}

constexpr std::uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF;

// A change that loads `png` into the rectangle (x, y, width, height) of the atlas.
MAGIC_CHANGE_ATLAS LoadChange(const std::string& png, int x, int y, int width, int height) {
    MAGIC_CHANGE_ATLAS change;
    change.type = MAGIC_CHANGE_ATLAS_LOAD;
    change.x = x;
    change.y = y;
    change.width = width;
    change.height = height;
    change.data = png.data();
    change.length = static_cast<unsigned int>(png.size());
    return change;
}

} // namespace

using MP_AtlasTest = ParticleManagerTest;

TEST_F(MP_AtlasTest, LoadFrameScalesTheImageIntoItsRectangleByNearestPixel) {
    MP_Atlas_WRAP atlas(8, 8, "");
    const std::string png = FourColours();
    MAGIC_CHANGE_ATLAS change = LoadChange(png, 2, 1, 4, 3);
    atlas.LoadFrame(change);
    const TextureData* t = engine->GetTextureData(atlas.GetTexture());
    ASSERT_NE(t, nullptr);
    auto at = [&](int x, int y) { return t->pixels[static_cast<std::size_t>(y) * 8 + static_cast<std::size_t>(x)]; };
    // Target (x, y) of the rectangle takes source (x * 2 / 4, y * 2 / 3), truncated.
    EXPECT_EQ(at(2, 1), RED);
    EXPECT_EQ(at(3, 1), RED);
    EXPECT_EQ(at(4, 1), GREEN);
    EXPECT_EQ(at(5, 2), GREEN); // y 1 -> source row 0
    EXPECT_EQ(at(2, 3), BLUE);  // y 2 -> source row 1
    EXPECT_EQ(at(5, 3), WHITE);
    EXPECT_EQ(at(1, 1), 0u);
    EXPECT_EQ(at(6, 1), 0u);
    EXPECT_EQ(at(2, 4), 0u);

    // A rectangle partly outside the atlas is clipped, a broken image changes nothing.
    change.x = 6;
    change.y = 6;
    atlas.LoadFrame(change);
    EXPECT_EQ(at(7, 7), RED);
    change.data = "not a png";
    change.length = 9;
    atlas.LoadFrame(change);
}

TEST_F(MP_AtlasTest, ClearRectClearsTheAtlasTextureItself) {
    MP_Atlas_WRAP atlas(8, 8, "");
    const std::string png = FourColours();
    MAGIC_CHANGE_ATLAS change = LoadChange(png, 0, 0, 8, 8);
    atlas.LoadFrame(change);
    engine->ClearDrawn();
    change = MAGIC_CHANGE_ATLAS();
    change.type = MAGIC_CHANGE_ATLAS_CLEAN;
    change.x = 1;
    change.y = 2;
    change.width = 3;
    change.height = 2;
    atlas.ClearRect(change);
    const TextureData* t = engine->GetTextureData(atlas.GetTexture());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            const std::uint32_t p = t->pixels[static_cast<std::size_t>(y) * 8 + static_cast<std::size_t>(x)];
            EXPECT_EQ(p == 0, inside) << x << "," << y;
        }
    }
    EXPECT_TRUE(engine->Quads().empty()); // nothing is drawn on the screen for it
    change.x = -5;
    change.width = 100; // clipped, not written out of bounds
    atlas.ClearRect(change);
}

// A run of changes keeps the texture locked, so that it is sent once at the run's end, not once per change;
// drawing from the atlas or destroying it ends the run too.
TEST_F(MP_AtlasTest, ARunOfChangesSendsTheTextureOnceAtItsEnd) {
    MP_Atlas_WRAP atlas(8, 8, "");
    const std::string png = FourColours();
    MAGIC_CHANGE_ATLAS change = LoadChange(png, 0, 0, 2, 2);
    atlas.LoadFrame(change);
    change.x = 4;
    atlas.LoadFrame(change);
    const TextureData* t = engine->GetTextureData(atlas.GetTexture());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->locked) << "still open between changes";
    atlas.EndChanges();
    EXPECT_FALSE(t->locked);
    EXPECT_EQ(t->pixels[4], RED);
    EXPECT_EQ(t->pixels[8 + 5], WHITE);

    change.type = MAGIC_CHANGE_ATLAS_CLEAN;
    atlas.ClearRect(change);
    EXPECT_TRUE(t->locked);
    MAGIC_PARTICLE_VERTEXES vertexes{};
    atlas.DrawParticle(vertexes);
    EXPECT_FALSE(t->locked) << "drawn with the changes made";
    EXPECT_EQ(t->pixels[4], 0u);
}

TEST_F(MP_AtlasTest, DrawParticleRendersOneQuadWithTheAtlasTextureAndBlend) {
    MP_Atlas_WRAP atlas(16, 16, "");
    MAGIC_PARTICLE_VERTEXES v;
    for (int i = 0; i < 4; ++i) v.vertex[i] = {10.0f + i, 20.0f + i, 0x80FF0000u + static_cast<std::uint32_t>(i), 0.25f * i, 0.5f};
    atlas.SetBlend(true);
    atlas.DrawParticle(v);
    atlas.SetBlend(false);
    atlas.DrawParticle(v);
    ASSERT_EQ(engine->Quads().size(), 2u);
    const Quad& q = engine->Quads()[0].quad;
    EXPECT_EQ(q.tex, atlas.GetTexture());
    EXPECT_EQ(q.blend, 0);
    EXPECT_EQ(engine->Quads()[1].quad.blend, BLEND_ALPHABLEND);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.v[i].x, 10.0f + i);
        EXPECT_EQ(q.v[i].y, 20.0f + i);
        EXPECT_EQ(q.v[i].z, 0.0f);
        EXPECT_EQ(q.v[i].col, 0x80FF0000u + static_cast<std::uint32_t>(i));
        EXPECT_EQ(q.v[i].tx, 0.25f * i);
        EXPECT_EQ(q.v[i].ty, 0.5f);
    }
    atlas.Destroy();
    EXPECT_EQ(engine->GetTextureData(q.tex), nullptr);
    atlas.Destroy(); // twice is harmless
}

TEST_F(MP_AtlasTest, AtlasFilesComeFromTheTextureFolderAndAMissingOneGivesAnEmptyTexture) {
    TempDir dir;
    dir.Write("textures/atlas.png", FourColours());
    StartUp(dir.Str() + "/");
    MP_Atlas_WRAP fromFile(64, 64, "atlas.png");
    const TextureData* t = engine->GetTextureData(fromFile.GetTexture());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->pixels[3], WHITE);
    MP_Atlas_WRAP missing(16, 8, "missing.png");
    t = engine->GetTextureData(missing.GetTexture());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 16);
    EXPECT_EQ(t->height, 8);

    // A load change without data reads its file from the texture folder as well.
    MAGIC_CHANGE_ATLAS change;
    change.width = change.height = 2;
    change.file = "atlas.png";
    missing.LoadFrame(change);
    EXPECT_EQ(engine->GetTextureData(missing.GetTexture())->pixels[16 + 1], WHITE);
}
