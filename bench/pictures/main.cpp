// Decode time of the demo's pictures on each road: the road the engine takes (picture_file::Decode), the general
// road alone (libpng's simplified reader for PNGs), and SDL_image's PNG reader, which the engine no longer uses
// for PNGs, for comparison. Each picture is decoded ROUNDS times per road and its fastest time counted; the sums
// over all pictures are printed in milliseconds. The heap is set up as the game's. Run on a quiet machine, alternating
// with the build to compare.
//   ROUNDS=7 build/bench/pictures/pictures_bench [FOLDER]
#include "platform/engine/PictureFile.h"
#include "platform/os/ProcessHeap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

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

double FastestMs(const std::function<bool()> &decode, int rounds) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!decode()) return -1;
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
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
    double engine = 0, general = 0, sdlImage = 0;
    std::size_t bytes = 0, pixels = 0;
    for (const std::string &name : names) {
        std::ifstream in(name, std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TextureData out;
        const double e = FastestMs([&] { return picture_file::Decode(file.data(), file.size(), out); }, rounds);
        const double g = FastestMs([&] { return picture_file::DecodeGeneral(file.data(), file.size(), out); }, rounds);
        const double s = FastestMs([&] { return DecodeWithSdlImage(file, out); }, rounds);
        if (e < 0 || g < 0 || s < 0) {
            std::fprintf(stderr, "%s does not decode on every road\n", name.c_str());
            return 1;
        }
        engine += e;
        general += g;
        sdlImage += s;
        bytes += file.size();
        pixels += out.pixels.size();
    }
    std::printf("%zu pictures, %.1f MB of files, %.1f Mpixels\n", names.size(), bytes / 1e6, pixels / 1e6);
    std::printf("engine road  %8.2f ms\nlibpng       %8.2f ms\nSDL_image    %8.2f ms\n", engine, general, sdlImage);
    return 0;
}
