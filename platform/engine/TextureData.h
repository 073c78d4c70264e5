#pragma once
// A texture's pixels on the CPU.

#include <cstdint>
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
