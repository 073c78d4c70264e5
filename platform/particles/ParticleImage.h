#pragma once
// The images particles are drawn with: PNG files read from disk (only their size is decoded here; the bytes go
// to the atlas owner whole) and the library's built-in shapes, which are drawn here and stored as PNG bytes.

#include <memory>
#include <string>

namespace particles {

struct ParticleImage {
    int width = 0;
    int height = 0;
    std::shared_ptr<const std::string> png; // the whole PNG file
};

constexpr int PARTICLE_IMAGE_MAX_SIDE = 4096;
constexpr long PARTICLE_IMAGE_MAX_BYTES = 32L << 20;

// Reads a PNG file and its size from its header. False when it cannot be read, is not a PNG, or is larger than
// PARTICLE_IMAGE_MAX_SIDE on a side.
bool LoadPngImage(const std::string& path, ParticleImage& out);
// Reads the size from PNG bytes; false when they are not a PNG.
bool ReadPngSize(const std::string& bytes, int& width, int& height);
// A built-in image by its "@name" (white, shaped by alpha); an unknown name gives "@dot".
ParticleImage MakeBuiltinImage(const std::string& name);
// Encodes 32-bit pixels (R, G, B, A bytes in this order, rows top to bottom) as an uncompressed PNG.
std::string EncodePng(int width, int height, const unsigned char* rgba);

} // namespace particles
