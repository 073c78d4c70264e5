/*
 * Finds, reads and decodes picture files for the cache and its loader's workers, with no logging
 * and no engine state. Locate picks where a name lives, either the first pack holding it
 * (optionally searching only after a given pack) or a disk path below the program folder. Read,
 * ReadHead and ReadPngSize then read from that one location, within MAX_FILE_BYTES. Decode sends
 * PNGs to DecodePng and other files to SDL_image, with every SDL_image call serialised through one
 * shared mutex. Each failure returns false and a short reason instead of writing a log line.
 */
#include "PictureFile.h"

#include "PngDecoder.h"
#include "ResourcePack.h"
#include "platform/os/FileSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Returns false so that callers can write `return Refuse(why, ...)`. `why` may be null when the
// caller wants no reason.
bool Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// A JPEG, or any other file SDL_image reads.
bool DecodeWithSdlImage(const void* data, std::size_t size, TextureData& out, std::string* why) {
    std::string reason;
    // CheckJpeg passes any file that is not a JPEG, so only a JPEG whose frame claims too much
    // stops here.
    if (!picture_file::CheckJpeg(data, size, reason)) return Refuse(why, reason);
    // The cast to int cannot wrap, because Decode refuses files above 0x7FFFFFFF bytes before this
    // is reached.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return Refuse(why, SDL_GetError());
    SDL_Surface* loaded = nullptr;
    {
        const std::lock_guard<std::mutex> lock(picture_file::SdlImageCalls());
        // The second argument, 1, makes SDL_image close `rw` itself whether the load succeeds or
        // fails, so `rw` is never freed here.
        loaded = IMG_Load_RW(rw, 1);
        if (!loaded) return Refuse(why, std::string("SDL_image: ") + IMG_GetError());
    }
    const int width = loaded->w, height = loaded->h;
    // The pixels go straight from the decoder's surface into the texture's buffer in one conversion. A palette
    // or a colour key (a PNG's transparent colour) needs SDL's surface blit, which applies them.
    const bool direct = !SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && !SDL_HasColorKey(loaded);
    // When the conversion fails, `source` is null and `ok` turns false below; `loaded` is still
    // freed.
    SDL_Surface* source = direct ? loaded : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    // These are the same bounds CheckJpeg applies, checked here against the decoded surface, so
    // they also cover formats whose headers that check never reads.
    bool ok = source != nullptr && width > 0 && height > 0 && width <= static_cast<int>(picture_file::MAX_SIDE) &&
              height <= static_cast<int>(picture_file::MAX_SIDE) &&
              static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= picture_file::MAX_PIXELS;
    if (ok) {
        try {
            // A large picture can make this allocation throw; catching it turns the failure into a
            // refusal instead of an exception escaping through a worker.
            out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok) {
        out.width = width;
        out.height = height;
        SDL_LockSurface(source);
        // The destination pitch is width * 4 because each pixel is one uint32_t and the rows are
        // packed with no padding.
        ok = SDL_ConvertPixels(width, height, source->format->format, source->pixels, source->pitch,
                               SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), width * 4) == 0;
        SDL_UnlockSurface(source);
    }
    // Frees the converted copy only when one was made; `loaded` is freed on every path.
    if (source && source != loaded) SDL_FreeSurface(source);
    SDL_FreeSurface(loaded);
    if (!ok) {
        // Resetting `out` keeps the promise of an empty result on failure, since width and height
        // may already be set.
        out = TextureData();
        return Refuse(why, "SDL_image gave no usable picture");
    }
    return true;
}

} // namespace

namespace picture_file {

// A function-local static builds one mutex on first use, and C++11 makes that first use
// thread-safe.
std::mutex& SdlImageCalls() {
    static std::mutex mutex;
    return mutex;
}

std::string FileKey(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    // For example, "pics\a.png" becomes "pics/a.png" before normalisation; "/data/A.png" is a disk
    // path and is returned as it stands.
    return !path.empty() && path.front() == '/' ? path : ResourcePack::NormaliseName(path);
}

std::string DiskPath(const std::string& programFolder, const char* filename) {
    std::string path = filename ? filename : "";
    if (path.empty()) return path;
    for (char& c : path)
        if (c == '\\') c = '/';
    // programFolder ends with '/', so plain concatenation is enough.
    if (path.front() != '/') path = programFolder + path;
    // Data made on case-blind systems often spells names in another case than the files on disk.
    if (!os::IsFile(path)) path = os::FindPathIgnoringCase(path);
    return path;
}

ResourceLocation Locate(const ResourceSources& sources, const std::string& name, const ResourcePack* after) {
    ResourceLocation where;
    if (name.empty()) return where;
    auto pack = sources.packs.begin();
    if (after) {
        // With packs A, B and C and `after` set to B, the search starts at C. If `after` is not
        // among the packs, no pack is searched and only the disk decides.
        pack = std::find_if(sources.packs.begin(), sources.packs.end(),
                            [after](const auto& p) { return p.get() == after; });
        if (pack != sources.packs.end()) ++pack;
    }
    for (; pack != sources.packs.end(); ++pack) {
        const std::int64_t length = (*pack)->FileSize(name);
        // A negative size means this pack does not have the name.
        if (length < 0) continue;
        where.pack = *pack;
        where.size = length;
        return where;
    }
    std::string path = DiskPath(sources.programFolder, name.c_str());
    std::error_code error;
    // This overload of file_size reports errors through `error` instead of throwing. The IsFile
    // check also turns away directories.
    const std::uintmax_t length = path.empty() ? 0 : std::filesystem::file_size(path, error);
    if (path.empty() || error || !os::IsFile(path)) return where;
    where.path = std::move(path);
    where.size = static_cast<std::int64_t>(std::min<std::uintmax_t>(length, INT64_MAX));
    return where;
}

bool Read(const ResourceLocation& where, const std::string& name, std::vector<std::uint8_t>& out,
          const std::function<bool(std::size_t)>& progress) {
    out.clear();
    // A missing file (size -1) or one past the bound is refused before any allocation.
    if (where.size < 0 || static_cast<std::uint64_t>(where.size) > MAX_FILE_BYTES) return false;
    try {
        out.resize(static_cast<std::size_t>(where.size));
        if (where.pack) return where.pack->ReadInto(name, out.data(), out.size(), nullptr, progress);
        std::ifstream in(where.path, std::ios::binary);
        in.seekg(0, std::ios::end);
        const std::streamoff length = in.tellg();
        // The file changed since it was found: read what it holds now, within the bound.
        if (!in || length < 0 || static_cast<std::uint64_t>(length) > MAX_FILE_BYTES) return false;
        in.seekg(0, std::ios::beg);
        out.resize(static_cast<std::size_t>(length));
        // An empty file counts as read, with nothing to copy.
        return length == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), length));
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

std::int64_t ReadHead(const ResourceLocation& where, const std::string& name, unsigned char* head) {
    // Zeroing first leaves zeros past the end of a file shorter than the head.
    std::memset(head, 0, PNG_HEAD_BYTES);
    if (where.size < 0) return -1;
    if (where.pack) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(where.size, PNG_HEAD_BYTES));
        // Only the head's bytes are read, yet the whole file's size is returned so that callers
        // can check the header against it.
        return count == 0 || where.pack->ReadPrefix(name, head, count) ? where.size : -1;
    }
    std::ifstream in(where.path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0, std::ios::beg);
    const std::size_t count = static_cast<std::size_t>(std::min<std::streamoff>(fileSize, PNG_HEAD_BYTES));
    if (!in || fileSize < 0 || !in.read(reinterpret_cast<char*>(head), static_cast<std::streamsize>(count))) return -1;
    return fileSize;
}

bool ReadPngSize(const ResourceLocation& where, const std::string& name, int& width, int& height) {
    unsigned char head[PNG_HEAD_BYTES];
    const std::int64_t fileSize = ReadHead(where, name, head);
    const bool read = fileSize >= static_cast<std::int64_t>(PNG_HEAD_BYTES);
    // A header that claims too much, or more than the file can hold, is left to the load, which refuses it with a
    // log line, rather than made a texture of that size.
    PngHeader header;
    std::string why;
    // The file's real size is passed so that a header claiming more than the file could hold is
    // turned down.
    if (!read || !ReadPngHeader(head, static_cast<std::uint64_t>(fileSize), header, why)) return false;
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    return true;
}

bool Read(const ResourceSources& sources, const std::string& name, std::vector<std::uint8_t>& out) {
    return Read(Locate(sources, name), name, out);
}

std::int64_t FileSize(const ResourceSources& sources, const std::string& name) { return Locate(sources, name).size; }

std::int64_t ReadHead(const ResourceSources& sources, const std::string& name, unsigned char* head) {
    return ReadHead(Locate(sources, name), name, head);
}

bool Decode(const void* data, std::size_t size, TextureData& out, std::string* why) {
    out = TextureData();
    if (!data || size == 0) return Refuse(why, "the file is empty");
    // This bound keeps the size within what SDL_RWFromConstMem's int parameter can take.
    if (size > 0x7FFFFFFF) return Refuse(why, "the file is larger than 2 GB");
    if (!IsPng(data, size)) {
        // SDL_image takes a file for a PNG by its first four bytes: one that goes no further is damaged.
        if (size >= 4 && std::memcmp(data, PNG_SIGNATURE, 4) == 0) return Refuse(why, "its PNG signature is damaged");
        return DecodeWithSdlImage(data, size, out, why);
    }
    return DecodePng(data, size, out, why);
}

} // namespace picture_file
