#pragma once
// A texture's pixels on the CPU, and how the pixels of a picture whose decoding was put off are made.

#include <cstdint>
#include <functional>
#include <vector>

// The CPU copy of a texture: pixels are 32-bit words whose bytes are B, G, R, A (0xAARRGGBB on little endian).
struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool isTarget = false; // the colour buffer of a render target
    // The open lock, if any.
    bool locked = false;
    bool lockReadOnly = true;
    int lockLeft = 0, lockTop = 0, lockWidth = 0, lockHeight = 0;
};

// The pixels of a picture whose decoding was put off until they are needed (see EngineBase::Texture_Load): `ready`
// says whether `make` would return without waiting for a decode; `make` fills the pixels of `out`, whose size is
// set, with the picture (or, should the file fail now, with transparent black); `drop` is called instead of
// `make` when the pixels are no longer wanted.
struct PendingPixels {
    std::function<bool()> ready;
    std::function<void(TextureData& out)> make;
    std::function<void()> drop;
};
