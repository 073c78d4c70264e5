#pragma once
// Reading and decoding picture files without log lines and without engine state, so that any thread may do it:
// the picture loader's workers ahead of a load, and the main thread in the load itself.

#include "TextureData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ResourcePack;

// Where resource files are read from: the attached packs in search order, then the program folder on disk.
// The packs are shared: a read in progress keeps a pack that is removed meanwhile alive until it ends.
struct ResourceSources {
    std::vector<std::shared_ptr<ResourcePack>> packs;
    std::string programFolder; // ends with '/'
};

namespace picture_file {

// Picture files and pictures past these sizes are refused.
constexpr std::uint32_t MAX_SIDE = 16384;
constexpr std::size_t MAX_FILE_BYTES = std::size_t{256} << 20;

// Where a resource name is looked for on disk: below the program folder unless it starts with '/', '\' read as
// '/'; a name spelt in another case than the file on disk finds the file.
std::string DiskPath(const std::string& programFolder, const char* filename);
// The whole file: the first pack that has the name decides, else the disk. False on any failure.
bool Read(const ResourceSources& sources, const std::string& name, std::vector<std::uint8_t>& out);
// The file's size in bytes as Read would find it (the first pack that has the name decides, else the disk); -1 when
// there is no such file.
std::int64_t FileSize(const ResourceSources& sources, const std::string& name);
// The size a PNG file's header gives (its first 24 bytes); false when it is not a PNG or not a usable one.
bool ReadPngSize(const ResourceSources& sources, const std::string& name, int& width, int& height);
// Decodes a PNG or JPEG into 32-bit B, G, R, A pixels; false on failure (`out` is then empty).
bool Decode(const void* data, std::size_t size, TextureData& out);
// Decode's quick road for plain 8-bit RGBA PNGs; false for any file it does not take exactly as the general road
// would (`out` is then empty).
bool DecodePlainPng(const void* data, std::size_t size, TextureData& out);
// One row of a plain 8-bit RGBA PNG as the quick road makes it: `row` (width * 4 bytes after its filter byte
// `filter`) unfiltered in place against `prior` (the row above, unfiltered; zeros above the first) and written as
// `width` pixels. False for an unknown filter.
bool UnfilterPlainPngRow(unsigned char filter, unsigned char* row, const unsigned char* prior, std::size_t width,
                         std::uint32_t* pixels);
// Decode without the quick road: libpng's simplified reader, else SDL_image. The two give the same pixels.
bool DecodeGeneral(const void* data, std::size_t size, TextureData& out);

} // namespace picture_file
