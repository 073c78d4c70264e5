// Decode time of the demo's pictures on each road: the engine's PNG decoder with the whole file at once
// (picture_file::Decode), the same decoder handed the file in 64 KB pieces (its bytes as they would arrive), and
// SDL_image's PNG reader for comparison. Each picture is decoded ROUNDS times per road and its fastest time counted
// (thread CPU time, so that other work on a shared machine counts less); the sums are printed in milliseconds, for
// the pictures of 256 KB or more (what a scene change waits for) and for all. The heap is set up as the game's.
// Pin it to one core and run it beside the build to compare:
//   ROUNDS=7 taskset -c 2 build/bench/pictures/pictures_bench [FOLDER]
#include "platform/engine/PictureFile.h"
#include "platform/engine/PngDecoder.h"
#include "platform/os/ProcessHeap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t BIG_BYTES = 256 * 1024;
constexpr std::size_t PIECE = 64 * 1024;

// SDL_image's reader into a surface converted to the texture's format, as the engine once did.
bool DecodeWithSdlImage(const Bytes &file, TextureData &out) {
    SDL_RWops *rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_Surface *loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return false;
    out.width = loaded->w;
    out.height = loaded->h;
    out.pixels.resize(static_cast<std::size_t>(loaded->w) * static_cast<std::size_t>(loaded->h));
    const bool ok = SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels, loaded->pitch,
                                      SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), loaded->w * 4) == 0;
    SDL_FreeSurface(loaded);
    return ok;
}

bool DecodeInPieces(const Bytes &file, TextureData &out) {
    picture_file::PngDecoder decoder(file.size());
    for (std::size_t at = 0; at < file.size(); at += PIECE)
        decoder.Feed(file.data() + at, std::min(PIECE, file.size() - at));
    std::string why;
    return decoder.Finish(out, why);
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double FastestMs(const std::function<bool()> &decode, int rounds) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const double start = ThreadCpuMs();
        if (!decode()) return -1;
        best = std::min(best, ThreadCpuMs() - start);
    }
    return best;
}

} // namespace

int main(int argc, char **argv) {
    // The game's heap: freed pictures' memory is reused rather than faulted in again.
    os::ProcessHeap::Apply();
    const std::string folder = argc > 1 ? argv[1] : DEMO_PICTURES;
    const char *roundsText = std::getenv("ROUNDS");
    const int rounds = std::max(1, roundsText ? std::atoi(roundsText) : 7);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".png") names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    IMG_Init(IMG_INIT_PNG);
    struct Road {
        const char *name;
        std::function<bool(const Bytes &, TextureData &)> decode;
        double big = 0, all = 0;
    } roads[] = {
        {"decoder, whole file",
         [](const Bytes &f, TextureData &out) { return picture_file::Decode(f.data(), f.size(), out); }},
        {"decoder, 64 KB pieces", DecodeInPieces},
        {"SDL_image", DecodeWithSdlImage},
    };
    std::size_t bytes = 0, pixels = 0, big = 0;
    for (const std::string &name : names) {
        std::ifstream in(name, std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TextureData out;
        for (Road &road : roads) {
            const double ms = FastestMs([&] { return road.decode(file, out); }, rounds);
            if (ms < 0) {
                std::fprintf(stderr, "%s does not decode on the road %s\n", name.c_str(), road.name);
                return 1;
            }
            road.all += ms;
            if (file.size() >= BIG_BYTES) road.big += ms;
        }
        big += file.size() >= BIG_BYTES ? 1 : 0;
        bytes += file.size();
        pixels += out.pixels.size();
    }
    std::printf("%zu pictures (%zu of 256 KB or more), %.1f MB of files, %.1f Mpixels; CPU ms, best of %d\n",
                names.size(), big, bytes / 1e6, pixels / 1e6, rounds);
    for (const Road &road : roads) std::printf("%-24s %8.2f big %8.2f all\n", road.name, road.big, road.all);
    return 0;
}
