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
#include <memory>
#include <new>

namespace {

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// Any PNG that CheckPng passed, through libpng's simplified reader, straight into the texture's B, G, R, A pixels.
// The pixels are written into memory that is not cleared first, so that data that ends early costs only the rows
// it reached.
bool DecodeWithLibpng(const void* data, std::size_t size, TextureData& out, std::string* why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return Refuse(why, std::string("libpng: ") + image.message);
    image.format = PNG_FORMAT_BGRA;
    const std::size_t count = std::size_t{image.width} * image.height;
    std::unique_ptr<std::uint32_t[]> pixels;
    try {
        pixels = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return Refuse(why, "no memory for its pixels");
    }
    if (!png_image_finish_read(&image, nullptr, pixels.get(), static_cast<png_int_32>(image.width * 4), nullptr)) {
        png_image_free(&image); // (the reader has freed it already; this is harmless)
        return Refuse(why, std::string("libpng: ") + image.message);
    }
    png_image_free(&image);
    try {
        out.pixels.assign(pixels.get(), pixels.get() + count);
    } catch (const std::bad_alloc&) {
        out = TextureData();
        return Refuse(why, "no memory for its pixels");
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

// A JPEG, or any other file SDL_image reads.
bool DecodeWithSdlImage(const void* data, std::size_t size, TextureData& out, std::string* why) {
    std::string reason;
    if (!picture_file::CheckJpeg(data, size, reason)) return Refuse(why, reason);
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return Refuse(why, SDL_GetError());
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return Refuse(why, std::string("SDL_image: ") + IMG_GetError());
    const int width = loaded->w, height = loaded->h;
    // The pixels go straight from the decoder's surface into the texture's buffer in one conversion. A palette
    // or a colour key (a PNG's transparent colour) needs SDL's surface blit, which applies them.
    const bool direct = !SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && !SDL_HasColorKey(loaded);
    SDL_Surface* source = direct ? loaded : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    bool ok = source != nullptr && width > 0 && height > 0 && width <= static_cast<int>(picture_file::MAX_SIDE) &&
              height <= static_cast<int>(picture_file::MAX_SIDE);
    if (ok) {
        try {
            out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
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
    if (!ok) {
        out = TextureData();
        return Refuse(why, "SDL_image gave no usable picture");
    }
    return true;
}

// Decode, with or without the quick road.
bool DecodeBy(const void* data, std::size_t size, TextureData& out, std::string* why, bool quick) {
    out = TextureData();
    if (!data || size == 0) return Refuse(why, "the file is empty");
    if (size > 0x7FFFFFFF) return Refuse(why, "the file is larger than 2 GB");
    if (!picture_file::IsPng(data, size)) {
        // SDL_image takes a file for a PNG by its first four bytes: one that goes no further is damaged.
        if (size >= 4 && std::memcmp(data, PNG_SIGNATURE, 4) == 0) return Refuse(why, "its PNG signature is damaged");
        return DecodeWithSdlImage(data, size, out, why);
    }
    picture_file::PngFacts facts;
    std::string reason;
    if (!picture_file::CheckPng(data, size, facts, reason)) return Refuse(why, reason);
    if (quick && picture_file::DecodePlainPng(data, size, out)) return true;
    return DecodeWithLibpng(data, size, out, why);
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
    std::int64_t fileSize = -1;
    for (const auto& pack : sources.packs) {
        fileSize = pack->FileSize(name);
        if (fileSize < 0) continue;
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
        in.seekg(0, std::ios::end);
        fileSize = read ? static_cast<std::int64_t>(in.tellg()) : -1;
    }
    if (!read || std::memcmp(head, PNG_SIGNATURE, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto word = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | head[at + 3];
    };
    const std::uint32_t w = word(16), h = word(20);
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE) return false;
    // Even at one bit a pixel the image data inflates to this much; a file too small to hold it is left to the
    // load, which refuses it with a log line, rather than made a texture of that size.
    const std::uint64_t leastInflated = std::uint64_t{h} * (1 + (std::uint64_t{w} + 7) / 8);
    if (fileSize < 0 || leastInflated > static_cast<std::uint64_t>(fileSize) * 1032) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool Decode(const void* data, std::size_t size, TextureData& out, std::string* why) {
    return DecodeBy(data, size, out, why, true);
}

bool DecodeGeneral(const void* data, std::size_t size, TextureData& out, std::string* why) {
    return DecodeBy(data, size, out, why, false);
}

} // namespace picture_file
