#pragma once
// Reading and decoding picture files without log lines and without engine state, so that any thread may do it:
// the picture loader's workers ahead of a load, and the main thread in the load itself.

#include "PictureCheck.h"
#include "PngChunks.h"
#include "TextureData.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ResourcePack;

// Where resource files are read from: the attached packs in search order, then the program folder on disk.
// The packs are shared: a read in progress keeps a pack that is removed meanwhile alive until it ends.
struct ResourceSources {
    std::vector<std::shared_ptr<ResourcePack>> packs;
    std::string programFolder; // ends with '/'
};

// Where one resource file lives, found once (picture_file::Locate) and then read from there however many reads a
// load makes: the first pack that has the name, else the file on disk.
struct ResourceLocation {
    std::shared_ptr<ResourcePack> pack; // null: not in a pack
    std::string path;                   // the file on disk, when no pack has the name; empty when none does either
    std::int64_t size = -1;             // its size in bytes; -1 when there is no such file
};

namespace picture_file {

// Held around every call into SDL_image once threads run: its loaders call IMG_Init on every load, which writes a
// plain static of the library (the flags of the formats set up), and the picture workers decode side by side.
std::mutex& SdlImageCalls();

// The key under which `name` names a file, as the packs and the disk match names: ASCII case ignored, '\' read as
// '/', a leading "./" dropped (ResourcePack::NormaliseName); a disk path (a name that starts with '/') keeps its case.
// Every spelling of one file has one key.
std::string FileKey(const std::string& name);
// Where a resource name is looked for on disk: below the program folder unless it starts with '/', '\' read as
// '/'; a name spelt in another case than the file on disk finds the file.
std::string DiskPath(const std::string& programFolder, const char* filename);
// Where `name` lives: the first pack that has the name (after `after`, when given) decides, else the disk.
ResourceLocation Locate(const ResourceSources& sources, const std::string& name, const ResourcePack* after = nullptr);
// The whole file from where it was found. False on any failure. `progress`, when given, is called as a pack
// decrypts the file (see ResourcePack::ReadInto; false from it stops the read); `out` is sized before its first
// call and not again.
bool Read(const ResourceLocation& where, const std::string& name, std::vector<std::uint8_t>& out,
          const std::function<bool(std::size_t)>& progress = {});
// The file's first PNG_HEAD_BYTES bytes into `head` (zeros past a shorter file's end); its size in bytes, or -1 when
// there is no such file or it cannot be read.
std::int64_t ReadHead(const ResourceLocation& where, const std::string& name, unsigned char* head);
// The size a PNG file's header gives (its first PNG_HEAD_BYTES bytes), when the header passes ReadPngHeader; false
// when it is not a PNG or not a usable one.
bool ReadPngSize(const ResourceLocation& where, const std::string& name, int& width, int& height);
// The same, each finding the file first.
bool Read(const ResourceSources& sources, const std::string& name, std::vector<std::uint8_t>& out);
std::int64_t FileSize(const ResourceSources& sources, const std::string& name);
std::int64_t ReadHead(const ResourceSources& sources, const std::string& name, unsigned char* head);

// Decodes a PNG or JPEG into 32-bit B, G, R, A pixels; false on failure (`out` is then empty, and `why`, when given,
// says why in a few words for a log line). A PNG goes through the one PNG decoder (PngDecoder), whose answer does
// not depend on the thread or on how the file's bytes came; JPEGs and other files go to SDL_image, a JPEG's claimed
// size checked first by CheckJpeg.
bool Decode(const void* data, std::size_t size, TextureData& out, std::string* why = nullptr);

} // namespace picture_file
