/*
 * Produces the PNG bytes that particles are drawn with. A PNG file on disk is read whole, and only
 * its header is checked for the image size. Built-in shapes are drawn into RGBA pixels, which
 * EncodePng wraps in a minimal PNG that uses no compression. Crc32, PutBe32 and PutChunk build the
 * chunk framing, Hash and SmoothNoise give the smoke shape its texture, and ShapeAlpha picks the
 * shape by name; no state is kept between calls.
 */
#include "ParticleImage.h"

#include "platform/engine/PngChunks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace particles {

namespace {

// Bitwise CRC-32 with the reflected polynomial that PNG uses. The mask (0u - (crc & 1)) is all
// ones only when the low bit is set, so the xor is applied without a branch.
std::uint32_t Crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBe32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// The length counts the data only, but the CRC covers the type and the data. That is why the type
// and data are gathered in body before the CRC is taken.
void PutChunk(std::string& out, const char type[4], const std::string& data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    PutBe32(out, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// A cheap repeatable noise in 0..1 for the smoke image.
float Hash(int x, int y) {
    // Unsigned multiplication wraps modulo 2^32. The low 16 bits divided by 65535 give a value in
    // 0..1.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Blends the hashes of the four surrounding integer corners. The smoothstep weights 3f²-2f³ give
// zero slope at each corner; for example fx = 0.5 gives sx = 0.5.
float SmoothNoise(float x, float y) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Alpha of a built-in shape at (u, v) in -1..1.
float ShapeAlpha(const std::string& name, float u, float v) {
    // r is the distance from the centre. The corners of the square reach r ≈ 1.41, past the point
    // where most shapes have faded to 0.
    const float r = std::sqrt(u * u + v * v);
    if (name == "@glow") {
        const float k = Clamp01(1 - r);
        return k * k;
    }
    if (name == "@star") {
        const float core = std::pow(Clamp01(1 - r * 1.6f), 2.0f);
        const float rayX = Clamp01(1 - std::fabs(v) * 12) * Clamp01(1 - std::fabs(u));
        const float rayY = Clamp01(1 - std::fabs(u) * 12) * Clamp01(1 - std::fabs(v));
        return Clamp01(core + rayX + rayY);
    }
    // Full alpha at r = 0.72, falling to 0 at r = 0.54 and at r = 0.90.
    if (name == "@ring") return Clamp01(1 - std::fabs(r - 0.72f) / 0.18f);
    if (name == "@smoke") {
        const float n = 0.6f * SmoothNoise(u * 3 + 7, v * 3 + 3) + 0.4f * SmoothNoise(u * 7 + 1, v * 7 + 5);
        const float k = Clamp01(1 - r);
        return Clamp01(k * k * (0.4f + 0.9f * n));
    }
    if (name == "@spark") {
        // The v axis is stretched fourfold, so the spark reaches 0 at |u| = 1 but already at |v| =
        // 0.25.
        const float e = std::sqrt(u * u + (v * 4) * (v * 4));
        return std::pow(Clamp01(1 - e), 1.5f);
    }
    // Alpha is 1 for r <= 0.775, since (0.9 - 0.775) * 8 = 1, and 0 from r = 0.9 outward.
    return Clamp01((0.9f - r) * 8); // "@dot": a disk with a soft rim
}

} // namespace

bool ReadPngSize(const std::string& bytes, int& width, int& height) {
    // The engine's header reader, which the picture's decode meets again: the same bounds and the same answer.
    picture_file::PngHeader header;
    std::string why;
    if (bytes.size() < picture_file::PNG_HEAD_BYTES ||
        !picture_file::ReadPngHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), header, why))
        return false;
    // width and height are written only after every check passes, so a failure leaves them as they
    // were.
    if (header.width > PARTICLE_IMAGE_MAX_SIDE || header.height > PARTICLE_IMAGE_MAX_SIDE) return false;
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    return true;
}

bool LoadPngImage(const std::string& path, ParticleImage& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so a failed, empty or oversized file is refused before any buffer
    // is allocated.
    if (size <= 0 || size > PARTICLE_IMAGE_MAX_BYTES) return false;
    in.seekg(0);
    auto bytes = std::make_shared<std::string>(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes->data(), size)) return false;
    if (!ReadPngSize(*bytes, out.width, out.height)) return false;
    // out.png is set last, so a failed load leaves out unchanged.
    out.png = std::move(bytes);
    return true;
}

std::string EncodePng(int width, int height, const unsigned char* rgba) {
    std::string out(reinterpret_cast<const char*>(picture_file::PNG_SIGNATURE), sizeof picture_file::PNG_SIGNATURE);
    std::string ihdr;
    PutBe32(ihdr, static_cast<std::uint32_t>(width));
    PutBe32(ihdr, static_cast<std::uint32_t>(height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(out, "IHDR", ihdr);

    // The image rows, each behind a "no filter" byte, in stored (uncompressed) deflate blocks.
    std::string raw;
    // Each raw row is one filter byte followed by width*4 bytes. A 32x32 image gives 33*32 = 4224
    // bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(rgba) + rowBytes * static_cast<std::size_t>(y), rowBytes);
    }
    // The zlib header marks deflate with a 32K window and no preset dictionary. The Adler-32 sums
    // below are appended big-endian after the blocks.
    std::string z("\x78\x01", 2);
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t pos = 0;
    // The do-while emits one final block of length 0 even when raw is empty. Each stored block
    // carries the BFINAL bit, then LEN little-endian, then its complement NLEN, and holds at most
    // 65535 bytes. A 64x64 image (16448 raw bytes) fits in a single block.
    do {
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + len == raw.size();
        z.push_back(last ? '\x01' : '\x00');
        z.push_back(static_cast<char>(len & 0xFF));
        z.push_back(static_cast<char>(len >> 8));
        z.push_back(static_cast<char>(~len & 0xFF));
        z.push_back(static_cast<char>((~len >> 8) & 0xFF));
        z.append(raw, pos, len);
        pos += len;
    } while (pos < raw.size());
    PutBe32(z, (b << 16) | a);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", std::string());
    return out;
}

ParticleImage MakeBuiltinImage(const std::string& name) {
    // "@smoke" is 64 pixels a side, every other name 32.
    const int side = name == "@smoke" ? 64 : 32;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Pixel centres map into -1..1. For side 32, x = 0 gives u = -0.96875 and x = 31 gives
            // 0.96875.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(side) * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(side) * 2 - 1;
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            // The colour channels are white, so the shape lies wholly in alpha.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(ShapeAlpha(name, u, v) * 255));
        }
    }
    ParticleImage image;
    image.width = image.height = side;
    image.png = std::make_shared<const std::string>(EncodePng(side, side, rgba.data()));
    return image;
}

} // namespace particles
