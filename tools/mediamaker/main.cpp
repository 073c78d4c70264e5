// mediamaker: writes the Ogg media that tests and the demo need, so that no binary media is kept in the sources.
//   mediamaker tone <out.ogg> [--seconds S] [--frequency HZ] [--amplitude A] [--rate HZ] [--channels N]
//                  [--notes HZ:S,HZ:S,...]   (a melody of notes instead of one tone; HZ 0 is a rest)
//                  [--loop 0|1]   (1: the melody is music that loops: its end flows into its start)
//   mediamaker clip <out.ogv> [--size WxH] [--fps N/D] [--colors RRGGBB,RRGGBB,...] [--repeat N]
//                  [--chroma 420|422|444] [--strips A.png,B.png,...]
//   (--strips: the frames are pictures instead of flat colours: each PNG holds frames of the clip's size side by
//   side, as imagemaker draws an animated picture; the strips' frames follow one another)

#include "ClipWriter.h"
#include "ToneWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  mediamaker tone <out.ogg> [--seconds S] [--frequency HZ] [--amplitude 0..1] [--rate HZ]"
                 " [--channels N] [--notes HZ:S,...] [--loop 0|1]\n"
                 "  mediamaker clip <out.ogv> [--size WxH] [--fps N/D] [--colors RRGGBB,...] [--repeat N]"
                 " [--chroma 420|422|444] [--strips A.png,...]\n");
}

bool ParseDouble(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -1000000 || value > 1000000) return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseFlag(const char* text, bool& out) {
    int value = 0;
    if (!ParseInt(text, value) || (value != 0 && value != 1)) return false;
    out = value == 1;
    return true;
}

bool ParsePair(const char* text, char separator, unsigned long& a, unsigned long& b) {
    char* end = nullptr;
    a = std::strtoul(text, &end, 10);
    if (end == text || *end != separator) return false;
    const char* second = end + 1;
    b = std::strtoul(second, &end, 10);
    return end != second && *end == '\0';
}

// "HZ:S,HZ:S,..." into (frequency, seconds) pairs.
bool ParseNotes(const char* text, std::vector<std::pair<double, double>>& out) {
    out.clear();
    const std::string list(text);
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string item = list.substr(start, comma - start);
        const std::size_t colon = item.find(':');
        double hz = 0, seconds = 0;
        if (colon == std::string::npos || !ParseDouble(item.substr(0, colon).c_str(), hz) ||
            !ParseDouble(item.substr(colon + 1).c_str(), seconds) || hz < 0 || hz > 20000 || seconds < 0 ||
            seconds > 60)
            return false;
        out.emplace_back(hz, seconds);
        start = comma + 1;
    }
    return !out.empty();
}

bool ParseColors(const char* text, std::vector<std::uint32_t>& out) {
    out.clear();
    std::string list(text);
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const unsigned long value = std::strtoul(item.c_str(), &end, 16);
        if (item.size() != 6 || *end != '\0') return false;
        out.push_back(static_cast<std::uint32_t>(value));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !out.empty();
}

int Tone(int argc, char** argv) {
    ToneDesc desc;
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc) return Usage(), 2;
        const char* key = argv[i];
        const char* value = argv[i + 1];
        bool ok = false;
        if (!std::strcmp(key, "--seconds")) ok = ParseDouble(value, desc.seconds);
        else if (!std::strcmp(key, "--frequency")) ok = ParseDouble(value, desc.frequency);
        else if (!std::strcmp(key, "--amplitude")) ok = ParseDouble(value, desc.amplitude);
        else if (!std::strcmp(key, "--rate")) ok = ParseInt(value, desc.rate);
        else if (!std::strcmp(key, "--channels")) ok = ParseInt(value, desc.channels);
        else if (!std::strcmp(key, "--notes")) ok = ParseNotes(value, desc.notes);
        else if (!std::strcmp(key, "--loop")) ok = ParseFlag(value, desc.loop);
        if (!ok) {
            std::fprintf(stderr, "tone: bad option %s %s\n", key, value);
            return 2;
        }
    }
    return WriteTone(argv[2], desc) ? 0 : 1;
}

constexpr std::size_t MAX_CLIP_FRAMES = 1024;
constexpr std::size_t MAX_CLIP_PIXELS = std::size_t{64} << 20; // all frames together: 256 MB of pixels

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Appends the frames of one strip (frames of width x height side by side) as 0xRRGGBB pixels; false with a message
// on stderr when the file does not load, is not a row of whole frames, or holds too many.
bool ReadStrip(const std::string& path, int width, int height, std::vector<std::vector<std::uint32_t>>& out) {
    std::unique_ptr<SDL_Surface, SurfaceFree> loaded(IMG_Load(path.c_str()));
    if (!loaded) return std::fprintf(stderr, "clip: cannot read %s: %s\n", path.c_str(), IMG_GetError()), false;
    std::unique_ptr<SDL_Surface, SurfaceFree> rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    const std::size_t frames = out.size() + (rgb ? static_cast<std::size_t>(rgb->w / width) : 0);
    if (!rgb || rgb->h != height || rgb->w % width != 0 || frames > MAX_CLIP_FRAMES ||
        frames * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > MAX_CLIP_PIXELS) {
        std::fprintf(stderr, "clip: %s is not a row of %d x %d frames (at most %zu frames, %zu pixels in all)\n",
                     path.c_str(), width, height, MAX_CLIP_FRAMES, MAX_CLIP_PIXELS);
        return false;
    }
    for (int frame = 0; frame < rgb->w / width; ++frame) {
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(rgb->pixels) +
                                                                     static_cast<std::size_t>(y) * rgb->pitch);
            for (int x = 0; x < width; ++x)
                picture[static_cast<std::size_t>(y) * width + x] = row[frame * width + x] & 0xFFFFFF;
        }
        out.push_back(std::move(picture));
    }
    return true;
}

bool ReadStrips(const char* list, ClipDesc& desc) {
    const std::string text(list);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string path = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (path.empty() || !ReadStrip(path, desc.width, desc.height, desc.pictures)) return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

int Clip(int argc, char** argv) {
    ClipDesc desc;
    desc.colors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const char* strips = nullptr; // read once the size is known, wherever --size stands
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc) return Usage(), 2;
        const char* key = argv[i];
        const char* value = argv[i + 1];
        bool ok = false;
        unsigned long a = 0, b = 0;
        if (!std::strcmp(key, "--size")) {
            ok = ParsePair(value, 'x', a, b) && a <= 4096 && b <= 4096;
            desc.width = static_cast<int>(a);
            desc.height = static_cast<int>(b);
        } else if (!std::strcmp(key, "--fps")) {
            ok = ParsePair(value, '/', a, b) && a <= 0xFFFFFFFFul && b <= 0xFFFFFFFFul;
            desc.fpsNumerator = static_cast<std::uint32_t>(a);
            desc.fpsDenominator = static_cast<std::uint32_t>(b);
        } else if (!std::strcmp(key, "--colors")) {
            ok = ParseColors(value, desc.colors);
        } else if (!std::strcmp(key, "--repeat")) {
            ok = ParseInt(value, desc.repeat);
        } else if (!std::strcmp(key, "--chroma")) {
            ok = ParseInt(value, desc.chroma);
        } else if (!std::strcmp(key, "--strips")) {
            strips = value;
            ok = true;
        }
        if (!ok) {
            std::fprintf(stderr, "clip: bad option %s %s\n", key, value);
            return 2;
        }
    }
    if (strips && (desc.width < 1 || desc.height < 1 || !ReadStrips(strips, desc))) return 1;
    return WriteClip(argv[2], desc) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        Usage();
        return 2;
    }
    if (!std::strcmp(argv[1], "tone")) return Tone(argc, argv);
    if (!std::strcmp(argv[1], "clip")) return Clip(argc, argv);
    Usage();
    return 2;
}
