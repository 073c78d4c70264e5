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
// The size a PNG file's header gives (its first 24 bytes), when the file is large enough to hold it (see CheckPng);
// false when it is not a PNG or not a usable one.
bool ReadPngSize(const ResourceSources& sources, const std::string& name, int& width, int& height);

// Decodes a PNG or JPEG into 32-bit B, G, R, A pixels; false on failure (`out` is then empty, and `why`, when given,
// says why in a few words for a log line).
//
// The roads: a plain 8-bit RGBA PNG without interlacing or colour chunks (every picture of the demo, and what
// painting programs write for a picture with transparency) takes the quick road, DecodePlainPng, which inflates
// with libdeflate after a walk through the stream by zlib's rules, and takes about 70% of libpng's time
// (bench/pictures). Every other PNG, and any file the quick road does not take exactly as libpng would, takes
// libpng's simplified reader: it reads any PNG into B, G, R, A directly, as fast as SDL_image's reader, keeps its
// warnings to itself, and stops at the end of the bytes it is given (SDL_image's PNG reader could loop for good on
// a damaged chunk). JPEGs and other files go to SDL_image. Before
// any decoder sees a PNG, CheckPng has walked its chunks; a JPEG's claimed size is checked by CheckJpeg.
bool Decode(const void* data, std::size_t size, TextureData& out, std::string* why = nullptr);
// Decode's quick road for plain 8-bit RGBA PNGs; false for any file it does not take exactly as the general road
// would (`out` is then empty).
bool DecodePlainPng(const void* data, std::size_t size, TextureData& out);
// One row of a plain 8-bit RGBA PNG as the quick road makes it: `row` (width * 4 bytes after its filter byte
// `filter`) unfiltered in place against `prior` (the row above, unfiltered; zeros above the first) and written as
// `width` pixels. False for an unknown filter.
bool UnfilterPlainPngRow(unsigned char filter, unsigned char* row, const unsigned char* prior, std::size_t width,
                         std::uint32_t* pixels);
// Decode without the quick road. For a PNG it gives the quick road's pixels wherever that road takes the file.
bool DecodeGeneral(const void* data, std::size_t size, TextureData& out, std::string* why = nullptr);

// What a PNG's chunks say, once CheckPng has passed them.
struct PngFacts {
    std::uint32_t width = 0, height = 0;
    std::uint64_t inflatedBytes = 0; // the image data once inflated: filter bytes and pixel rows
};
bool IsPng(const void* data, std::size_t size);
// Whether a PNG may be handed to a decoder: every chunk up to the end chunk lies within the file, the header
// claims a pixel layout and a size of 1 to MAX_SIDE on a side, and the image data is large enough to inflate to
// that size. Else false and `why` says what is wrong.
bool CheckPng(const void* data, std::size_t size, PngFacts& facts, std::string& why);
// False, with `why`, for a JPEG whose frame claims more than MAX_SIDE on a side; true for any other file.
bool CheckJpeg(const void* data, std::size_t size, std::string& why);
// The memory a decode of this file may take at its peak beside the file, in bytes, as far as its header says (0
// when it does not say).
std::uint64_t DecodeBytes(const void* data, std::size_t size);

} // namespace picture_file
