// Every picture of the demo game (in its pack and beside it on disk) decodes to the same pixels on every road: whole
// on the caller's thread, its bytes arriving in pieces, and through the picture loader's workers; and they are the
// pixels SDL_image's reader gives.

#include "DemoGameFixture.h"
#include "platform/engine/PictureFile.h"
#include "platform/engine/PictureLoader.h"
#include "platform/engine/PngDecoder.h"
#include "platform/engine/ResourcePack.h"
#include "tests/platform/engine/PictureLoaderPeer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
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

// SDL_image's reader, converted to the texture's pixels: the colours as stored, by another decoder.
TextureData BySdlImage(const std::vector<std::uint8_t>& bytes) {
    TextureData out;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return out;
    out.width = argb->w;
    out.height = argb->h;
    out.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w),
                    static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                    static_cast<std::size_t>(argb->w) * 4);
    SDL_FreeSurface(argb);
    return out;
}

bool Same(const TextureData& a, const TextureData& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels; // (a mismatch would print megabytes)
}

TEST(DemoPicturesTest, EveryPictureDecodesToTheSamePixelsOnEveryRoad) {
    const std::string folder = DEMO_GAME_DIR "/", pak = folder + "data.pak";
    const auto pack = std::make_shared<ResourcePack>(pak, PACK_PASSWORD);
    ASSERT_TRUE(pack->IsOpen()) << pack->Error();
    const ResourceSources sources{{pack}, folder};
    const std::vector<std::string> names = DemoPictures(pak, folder);
    ASSERT_FALSE(names.empty());
    std::vector<TextureData> whole(names.size());
    std::mt19937 random(7);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(picture_file::Read(sources, names[i], bytes));
        std::string why;
        ASSERT_TRUE(picture_file::Decode(bytes.data(), bytes.size(), whole[i], &why)) << why;
        EXPECT_TRUE(Same(whole[i], BySdlImage(bytes))) << "SDL_image's pixels";
        picture_file::PngDecoder decoder(bytes.size());
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t count = std::min<std::size_t>(bytes.size() - at, 1 + random() % 100000);
            decoder.Feed(bytes.data() + at, count);
            at += count;
        }
        TextureData pieces;
        ASSERT_TRUE(decoder.Finish(pieces, why)) << why;
        EXPECT_TRUE(Same(whole[i], pieces)) << "in pieces";
    }
    // Through the workers: every picture, wanted in batches whose pixels fit the loader's decoded pictures not handed
    // over (so that the workers decode the whole batch), and taken once the workers are done with the batch.
    const std::size_t backlog = std::size_t{64} << 20;
    PictureLoader loader(PictureLoader::MAX_WORKERS, sources, backlog);
    for (std::size_t first = 0; first < names.size();) {
        std::size_t end = first, bytes = 0;
        while (end < names.size() &&
               (end == first || bytes + whole[end].pixels.size() * 4 <= backlog))
            bytes += whole[end++].pixels.size() * 4;
        loader.Want(std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(first),
                                             names.begin() + static_cast<std::ptrdiff_t>(end)));
        PictureLoaderPeer(loader).WaitUntilIdle();
        for (std::size_t i = first; i < end; ++i) {
            SCOPED_TRACE(names[i]);
            TextureData data;
            ASSERT_TRUE(loader.Take(names[i], data)) << "by a worker";
            EXPECT_TRUE(Same(whole[i], data)) << "by a worker";
        }
        first = end;
    }
}

} // namespace
