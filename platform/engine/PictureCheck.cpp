// What a picture file's first bytes say before a decoder sees it: whether it is a PNG (whose chunks PngChunkWalker
// walks as it is decoded), whether a JPEG's frame claims a size within MAX_SIDE (a decoder handed a claimed size
// allocates it before it finds the data missing), and what a decode may take.

#include "PictureFile.h"
#include "PngDecoder.h"

#include <cstring>

namespace {

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian(const unsigned char *p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::string Size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

} // namespace

namespace picture_file {

bool IsPng(const void *data, std::size_t size) {
    return data && size >= 8 && std::memcmp(data, PNG_SIGNATURE, 8) == 0;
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
    const std::uint64_t width = BigEndian(bytes + 16), height = BigEndian(bytes + 20);
    // The pixels as they are decoded and their copy handed over, libpng's rows (up to 8 bytes a pixel, the row
    // above and the transformed row beside the one being inflated) and a block of the file staged.
    return width * height * 8 + width * 24 + PngDecoder::BLOCK;
}

} // namespace picture_file
