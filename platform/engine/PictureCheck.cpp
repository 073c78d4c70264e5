#include "PictureCheck.h"

#include "PngChunks.h"
#include "PngDecoder.h"

#include <cstring>

namespace {

// zlib's inflate state with its largest window, beside the picture's rows.
constexpr std::uint64_t INFLATE_BYTES = 48 * 1024;

std::string Size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

} // namespace

namespace picture_file {

bool IsPng(const void *data, std::size_t size) {
    return data && size >= 8 && std::memcmp(data, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0;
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
            if (std::uint64_t{width} * height > MAX_PIXELS) {
                why = "it claims " + Size(width, height) + ", more than the " + std::to_string(MAX_PIXELS) +
                      " a picture may have";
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
    if (!IsPng(data, size) || size < PNG_HEAD_BYTES) return 0;
    // The header's own bounds; whether the file is large enough for what it claims is the decode's to find out, as
    // this may see only the file's first bytes.
    PngHeader header;
    std::string why;
    if (!ReadPngHeader(static_cast<const unsigned char *>(data), MAX_FILE_BYTES, header, why)) return 0;
    const std::uint64_t width = header.width, height = header.height;
    // The pixels, decoded in place and handed over whole; libpng's rows (up to 8 bytes a pixel: the row above and
    // the transformed row beside the one being inflated); a block of the file staged; zlib's state.
    return width * height * 4 + width * 24 + PngDecoder::BLOCK + INFLATE_BYTES;
}

} // namespace picture_file
