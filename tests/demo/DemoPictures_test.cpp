// Every picture of the demo game (in its pack and beside it on disk) takes the quick road for plain PNGs and
// decodes there to exactly the pixels of the general road (libpng's simplified reader).

#include "DemoGameFixture.h"
#include "platform/engine/PictureFile.h"
#include "platform/engine/ResourcePack.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

bool IsPng(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

// The picture names in the pack, and those on disk below the game folder (relative to it).
std::vector<std::string> DemoPictures(const std::string& pak, const std::string& folder) {
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(pak.c_str(), ZIP_RDONLY, &error);
    EXPECT_NE(archive, nullptr) << pak;
    if (!archive) return names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (name && IsPng(name)) names.emplace_back(name);
    }
    zip_close(archive);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "data"))
        if (entry.is_regular_file() && IsPng(entry.path().string()))
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

TEST(DemoPicturesTest, EveryPictureDecodesOnTheQuickRoadToTheGeneralRoadsPixels) {
    const std::string folder = DEMO_GAME_DIR "/", pak = folder + "data.pak";
    const auto pack = std::make_shared<ResourcePack>(pak, PACK_PASSWORD);
    ASSERT_TRUE(pack->IsOpen()) << pack->Error();
    const ResourceSources sources{{pack}, folder};
    const std::vector<std::string> names = DemoPictures(pak, folder);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(picture_file::Read(sources, name, bytes));
        TextureData quick, general;
        EXPECT_TRUE(picture_file::DecodePlainPng(bytes.data(), bytes.size(), quick)) << "a plain RGBA PNG";
        ASSERT_TRUE(picture_file::DecodeGeneral(bytes.data(), bytes.size(), general));
        EXPECT_EQ(quick.width, general.width);
        EXPECT_EQ(quick.height, general.height);
        EXPECT_TRUE(quick.pixels == general.pixels); // (a mismatch would print megabytes)
    }
}

} // namespace
