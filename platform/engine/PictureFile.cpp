#include "PictureFile.h"

#include "ResourcePack.h"
#include "platform/os/FileSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

namespace {

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Whether libpng's own decoder gives exactly what SDL_image gives for this PNG: 8-bit samples or fewer and no
// colour-space chunk (libpng would correct gamma or colours, SDL_image does not). Reads the chunk headers up to
// the first image data.
bool DecodesAlikeWithLibpng(const unsigned char* bytes, std::size_t size) {
    if (size < 33 || std::memcmp(bytes, PNG_SIGNATURE, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    if (bytes[24] > 8) return false; // 16-bit samples: SDL_image keeps the high byte, libpng rounds
    std::size_t pos = 8;
    while (pos + 8 <= size) {
        const std::size_t length = (std::size_t{bytes[pos]} << 24) | (std::size_t{bytes[pos + 1]} << 16) |
                                   (std::size_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
        const char* type = reinterpret_cast<const char*>(bytes + pos + 4);
        if (std::memcmp(type, "IDAT", 4) == 0) return true;
        for (const char* colourChunk : {"gAMA", "cHRM", "iCCP", "sRGB", "sBIT"})
            if (std::memcmp(type, colourChunk, 4) == 0) return false;
        if (length > size - pos - 12) return false;
        pos += length + 12;
    }
    return false;
}

bool ResizePixels(TextureData& out, std::size_t width, std::size_t height) {
    try {
        out.pixels.resize(width * height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Decodes a plain PNG straight into the texture's B, G, R, A pixels in one pass.
bool DecodePngDirect(const void* data, std::size_t size, TextureData& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    image.format = PNG_FORMAT_BGRA;
    bool ok = image.width > 0 && image.height > 0 && image.width <= picture_file::MAX_SIDE &&
              image.height <= picture_file::MAX_SIDE && ResizePixels(out, image.width, image.height);
    ok = ok && png_image_finish_read(&image, nullptr, out.pixels.data(), static_cast<png_int_32>(image.width * 4),
                                     nullptr) != 0;
    png_image_free(&image);
    if (!ok) {
        out = TextureData();
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

// Any other PNG or JPEG, through SDL_image.
bool DecodeWithSdlImage(const void* data, std::size_t size, TextureData& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    const int width = loaded->w, height = loaded->h;
    // The pixels go straight from the decoder's surface into the texture's buffer in one conversion. A palette
    // or a colour key (a PNG's transparent colour) needs SDL's surface blit, which applies them.
    const bool direct = !SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && !SDL_HasColorKey(loaded);
    SDL_Surface* source = direct ? loaded : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    bool ok = source != nullptr && width > 0 && height > 0 && width <= static_cast<int>(picture_file::MAX_SIDE) &&
              height <= static_cast<int>(picture_file::MAX_SIDE) &&
              ResizePixels(out, static_cast<std::size_t>(width), static_cast<std::size_t>(height));
    if (ok) {
        out.width = width;
        out.height = height;
        SDL_LockSurface(source);
        ok = SDL_ConvertPixels(width, height, source->format->format, source->pixels, source->pitch,
                               SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), width * 4) == 0;
        SDL_UnlockSurface(source);
    }
    if (source && source != loaded) SDL_FreeSurface(source);
    SDL_FreeSurface(loaded);
    if (!ok) out = TextureData();
    return ok;
}

} // namespace

namespace picture_file {

std::string DiskPath(const std::string& programFolder, const char* filename) {
    std::string path = filename ? filename : "";
    if (path.empty()) return path;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.front() != '/') path = programFolder + path;
    // Data made on case-blind systems often spells names in another case than the files on disk.
    if (!os::IsFile(path)) path = os::FindPathIgnoringCase(path);
    return path;
}

bool Read(const ResourceSources& sources, const std::string& name, std::vector<std::uint8_t>& out) {
    out.clear();
    if (name.empty()) return false;
    try {
        for (const auto& pack : sources.packs) {
            const std::int64_t length = pack->FileSize(name);
            if (length < 0) continue;
            // The first pack that has the name decides, as in Resource_Load.
            if (static_cast<std::uint64_t>(length) > MAX_FILE_BYTES) return false;
            out.resize(static_cast<std::size_t>(length));
            return pack->ReadInto(name, out.data(), out.size());
        }
        const std::string path = DiskPath(sources.programFolder, name.c_str());
        if (path.empty() || !os::IsFile(path)) return false;
        std::ifstream in(path, std::ios::binary);
        in.seekg(0, std::ios::end);
        const std::streamoff length = in.tellg();
        if (!in || length < 0 || static_cast<std::uint64_t>(length) > MAX_FILE_BYTES) return false;
        in.seekg(0, std::ios::beg);
        out.resize(static_cast<std::size_t>(length));
        return length == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), length));
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

std::int64_t FileSize(const ResourceSources& sources, const std::string& name) {
    if (name.empty()) return -1;
    for (const auto& pack : sources.packs) {
        const std::int64_t length = pack->FileSize(name);
        if (length >= 0) return length;
    }
    const std::string path = DiskPath(sources.programFolder, name.c_str());
    std::error_code error;
    const std::uintmax_t length = path.empty() ? 0 : std::filesystem::file_size(path, error);
    return path.empty() || error ? -1 : static_cast<std::int64_t>(std::min<std::uintmax_t>(length, INT64_MAX));
}

bool ReadPngSize(const ResourceSources& sources, const std::string& name, int& width, int& height) {
    constexpr std::size_t HEAD = 24; // signature, IHDR length and type, width, height
    unsigned char head[HEAD];
    bool read = false, found = false;
    for (const auto& pack : sources.packs) {
        if (pack->FileSize(name) < 0) continue;
        // The first pack that has the name decides, as for the load.
        found = true;
        read = pack->ReadPrefix(name, head, HEAD);
        break;
    }
    if (!found) {
        const std::string path = DiskPath(sources.programFolder, name.c_str());
        if (path.empty()) return false;
        std::ifstream in(path, std::ios::binary);
        read = in && in.read(reinterpret_cast<char*>(head), HEAD);
    }
    if (!read || std::memcmp(head, PNG_SIGNATURE, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto word = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | head[at + 3];
    };
    const std::uint32_t w = word(16), h = word(20);
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool Decode(const void* data, std::size_t size, TextureData& out) {
    out = TextureData();
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    return DecodePlainPng(data, size, out) || DecodeGeneral(data, size, out);
}

bool DecodeGeneral(const void* data, std::size_t size, TextureData& out) {
    out = TextureData();
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    // Most other pictures are still PNGs that libpng writes straight into the texture's format. Anything else, and
    // a PNG it refuses, takes SDL_image's road.
    if (DecodesAlikeWithLibpng(static_cast<const unsigned char*>(data), size) && DecodePngDirect(data, size, out))
        return true;
    return DecodeWithSdlImage(data, size, out);
}

} // namespace picture_file
