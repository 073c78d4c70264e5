#pragma once
// Writes an Ogg/Theora clip whose frames are flat colours or pictures, for test fixtures and game videos.

#include <cstdint>
#include <string>
#include <vector>

struct ClipDesc {
    int width = 64;  // picture size in pixels; the coded frame is rounded up to whole 16 x 16 blocks
    int height = 48;
    std::uint32_t fpsNumerator = 25;
    std::uint32_t fpsDenominator = 1;
    std::vector<std::uint32_t> colors; // one 0xRRGGBB per frame
    // Pictures instead of flat colours: each frame width x height pixels 0xRRGGBB, row by row. When there are any,
    // `colors` is not used.
    std::vector<std::vector<std::uint32_t>> pictures;
    int repeat = 1;                    // frames written per colour
    int chroma = 420;                  // chroma subsampling: 420, 422 or 444
};

// Returns false (with a message on stderr) when the encoder refuses the settings or the file cannot be written.
// A frame rate with a zero part is written as given into the header (the frames are encoded at 1 fps), which
// makes a clip that a player must refuse.
bool WriteClip(const std::string& path, const ClipDesc& desc);

// The studio-range Y'CbCr of an 8-bit RGB colour (ITU-R BT.601), as the encoder is given it.
void RgbToYCbCr(std::uint32_t rgb, std::uint8_t& y, std::uint8_t& cb, std::uint8_t& cr);
