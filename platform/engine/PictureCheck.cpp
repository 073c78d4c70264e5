// The checks a picture file passes before any decoder sees it: a PNG's chunks must each fit the file, its header
// must claim a size within MAX_SIDE and one that its image data can hold at all (a deflate stream makes at most
// MAX_DEFLATE_RATIO bytes of each byte), and a JPEG's frame must claim a size within MAX_SIDE. A decoder handed a
// chunk that runs past the end may loop on its own warnings, and one handed a claimed size allocates it before it
// finds the data missing.

#include "PictureFile.h"

#include <cstring>

namespace {

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A deflate block codes a 258-byte copy in two bits at best.
constexpr std::uint64_t MAX_DEFLATE_RATIO = 1032;
// The most PNG chunks' lengths may say.
constexpr std::uint32_t MAX_CHUNK_LENGTH = 0x7FFFFFFF;

std::uint32_t BigEndian(const unsigned char *p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// A chunk's type for a log line: its four letters, or a mark that it has none.
std::string ChunkName(const unsigned char *type) {
    for (int i = 0; i < 4; ++i)
        if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return "a damaged";
    return "its " + std::string(reinterpret_cast<const char *>(type), 4);
}

// Bits per pixel of a valid bit depth and colour type, else 0.
unsigned BitsPerPixel(unsigned depth, unsigned colourType) {
    const bool depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    if (!depthOk) return 0;
    switch (colourType) {
    case 0:
        return depth; // grey
    case 2:
        return depth >= 8 ? depth * 3 : 0;
    case 3:
        return depth <= 8 ? depth : 0; // palette
    case 4:
        return depth >= 8 ? depth * 2 : 0;
    case 6:
        return depth >= 8 ? depth * 4 : 0;
    default:
        return 0;
    }
}

// The bytes of the image data once inflated: each row's filter byte and pixels, for each of the seven passes of
// an interlaced picture.
std::uint64_t InflatedBytes(std::uint64_t width, std::uint64_t height, unsigned bits, bool interlaced) {
    auto rows = [bits](std::uint64_t w, std::uint64_t h) {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bits + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    struct Pass {
        unsigned x0, dx, y0, dy;
    } constexpr passes[7] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                             {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const Pass &p : passes)
        total += rows(width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0,
                      height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0);
    return total;
}

std::string Size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

} // namespace

namespace picture_file {

bool IsPng(const void *data, std::size_t size) {
    return data && size >= 8 && std::memcmp(data, PNG_SIGNATURE, 8) == 0;
}

bool CheckPng(const void *data, std::size_t size, PngFacts &facts, std::string &why) {
    facts = PngFacts();
    const auto *bytes = static_cast<const unsigned char *>(data);
    if (!IsPng(data, size)) {
        why = "not a PNG file";
        return false;
    }
    if (size < 8 + 12 + 13 || BigEndian(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        why = "the file does not begin with a whole header chunk";
        return false;
    }
    // Every chunk up to the end chunk must lie within the file.
    std::uint64_t imageData = 0;
    bool ended = false;
    for (std::size_t pos = 8; pos < size && !ended;) {
        if (size - pos < 12) {
            why = "the file ends inside a chunk's frame";
            return false;
        }
        const std::uint32_t length = BigEndian(bytes + pos);
        const unsigned char *type = bytes + pos + 4;
        if (length > MAX_CHUNK_LENGTH || length > size - pos - 12) {
            why = ChunkName(type) + " chunk of " + std::to_string(length) + " bytes runs past the end of the file";
            return false;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) imageData += length;
        ended = std::memcmp(type, "IEND", 4) == 0;
        pos += std::size_t{length} + 12;
    }
    const unsigned char *header = bytes + 16;
    facts.width = BigEndian(header);
    facts.height = BigEndian(header + 4);
    const unsigned bits = BitsPerPixel(header[8], header[9]);
    if (facts.width == 0 || facts.height == 0 || facts.width > MAX_SIDE || facts.height > MAX_SIDE) {
        why = "it claims " + Size(facts.width, facts.height) + ", outside 1 to " + std::to_string(MAX_SIDE) +
              " on a side";
        return false;
    }
    if (bits == 0 || header[10] != 0 || header[11] != 0 || header[12] > 1) {
        why = "its header chunk names no valid pixel layout";
        return false;
    }
    if (imageData == 0) {
        why = "it has no image data";
        return false;
    }
    facts.inflatedBytes = InflatedBytes(facts.width, facts.height, bits, header[12] == 1);
    if (facts.inflatedBytes > imageData * MAX_DEFLATE_RATIO) {
        why = "it claims " + Size(facts.width, facts.height) + ", more than its " + std::to_string(imageData) +
              " bytes of image data can hold";
        return false;
    }
    return true;
}

bool CheckJpeg(const void *data, std::size_t size, std::string &why) {
    const auto *bytes = static_cast<const unsigned char *>(data);
    if (!bytes || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return true; // not a JPEG: not this check's
    // The markers up to the first frame header; a file without one is left to the decoder, which refuses it.
    for (std::size_t pos = 2; pos + 4 <= size;) {
        if (bytes[pos] != 0xFF) return true;
        const unsigned char marker = bytes[pos + 1];
        if (marker == 0xFF) {
            ++pos; // fill byte
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        const std::size_t length = (std::size_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7 && pos + 9 <= size) {
            const std::uint32_t height = (std::uint32_t{bytes[pos + 5]} << 8) | bytes[pos + 6];
            const std::uint32_t width = (std::uint32_t{bytes[pos + 7]} << 8) | bytes[pos + 8];
            if (width > MAX_SIDE || height > MAX_SIDE) {
                why = "it claims " + Size(width, height) + ", more than " + std::to_string(MAX_SIDE) + " on a side";
                return false;
            }
            return true;
        }
        if (length < 2) return true;
        pos += 2 + length;
    }
    return true;
}

std::uint64_t DecodeBytes(const void *data, std::size_t size) {
    const auto *bytes = static_cast<const unsigned char *>(data);
    if (!IsPng(data, size) || size < 24) return 0;
    const std::uint64_t pixels = std::uint64_t{BigEndian(bytes + 16)} * BigEndian(bytes + 20);
    return pixels * 8; // the pixels, and the inflated image data (or the general road's copy) beside them
}

} // namespace picture_file
