/*
 * Checks a PNG file's chunk structure as its bytes arrive, before any decoder reads them.
 * ReadPngHeader checks the signature and header chunk and bounds the claimed size against the
 * file's length. PngChunkWalker::Walk takes bytes in any split: it gathers the first
 * PNG_HEAD_BYTES into m_head, then alternates between gathering an 8-byte frame and skipping that
 * chunk's contents and checksum. Frame checks each frame and tracks the run of IDAT chunks, and
 * Finish gives the verdict once every byte has been walked. The first refusal's reason is the one
 * kept.
 */
#include "PngChunks.h"

#include <algorithm>
#include <cstring>

namespace {

// A deflate block codes a 258-byte copy in two bits at best.
constexpr std::uint64_t MAX_DEFLATE_RATIO = 1032;
// The most a PNG chunk's length may say.
constexpr std::uint32_t MAX_CHUNK_LENGTH = 0x7FFFFFFF;

// Reads four bytes as a big-endian number: 00 00 00 0D gives 13.
std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool IsType(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// A chunk type is four ASCII letters (libpng refuses any other as an "invalid chunk type").
bool IsChunkType(const unsigned char* type) {
    return std::all_of(type, type + 4,
                       [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Bits per pixel of a valid bit depth and colour type, else 0.
unsigned BitsPerPixel(unsigned depth, unsigned colourType) {
    // For example, depth 8 with colour type 6 gives 32 bits, and depth 4 with colour type 2 gives
    // 0, which is refused.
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
        // Each row is one filter byte plus its pixels rounded up to whole bytes: 10 pixels at 24
        // bits give 1 + 30 = 31 bytes, so 3 rows give 93.
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bits + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    std::uint64_t total = 0;
    // A pass that has no columns or no rows adds nothing, not even filter bytes. In a 1 x 1
    // picture only the first pass has pixels, so at 8 bits the total is 2.
    for (const picture_file::PngPass& p : picture_file::PNG_PASSES)
        total += rows(picture_file::PassSteps(static_cast<std::uint32_t>(width), p.x0, p.dx),
                      picture_file::PassSteps(static_cast<std::uint32_t>(height), p.y0, p.dy));
    return total;
}

std::string Size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

} // namespace

namespace picture_file {

bool ReadPngHeader(const unsigned char* head, std::uint64_t fileSize, PngHeader& header, std::string& why) {
    // The header is reset first, so a refused file leaves defaults rather than partial values.
    header = PngHeader();
    if (std::memcmp(head, PNG_SIGNATURE, 8) != 0) {
        why = "not a PNG file";
        return false;
    }
    if (BigEndian(head + 8) != 13 || !IsType(head + 12, "IHDR")) {
        why = "the file does not begin with a whole header chunk";
        return false;
    }
    header.width = BigEndian(head + 16);
    header.height = BigEndian(head + 20);
    header.depth = head[24];
    header.colourType = head[25];
    header.interlaced = head[28] == 1;
    if (header.width == 0 || header.height == 0 || header.width > MAX_SIDE || header.height > MAX_SIDE) {
        why = "it claims " + Size(header.width, header.height) + ", outside 1 to " + std::to_string(MAX_SIDE) +
              " on a side";
        return false;
    }
    // 16384 x 1024 (exactly 2^24 pixels) passes, but 16384 x 1025 is refused.
    if (std::uint64_t{header.width} * header.height > MAX_PIXELS) {
        why = "it claims " + Size(header.width, header.height) + ", more than the " + std::to_string(MAX_PIXELS) +
              " a picture may have";
        return false;
    }
    const unsigned bits = BitsPerPixel(header.depth, header.colourType);
    // Byte 26 is the compression method and byte 27 the filter method, and both must be 0. Byte 28
    // is the interlace method, which must be 0 or 1.
    if (bits == 0 || head[26] != 0 || head[27] != 0 || head[28] > 1) {
        why = "its header chunk names no valid pixel layout";
        return false;
    }
    header.inflatedBytes = InflatedBytes(header.width, header.height, bits, header.interlaced);
    // A 100-byte file may claim at most 103200 inflated bytes.
    if (header.inflatedBytes > fileSize * MAX_DEFLATE_RATIO) {
        why = "it claims " + Size(header.width, header.height) + ", more than a file of " + std::to_string(fileSize) +
              " bytes can hold";
        return false;
    }
    return true;
}

bool PngChunkWalker::Refuse(std::string why) {
    // Only the first reason is kept; a later refusal only returns false.
    if (m_why.empty()) m_why = std::move(why);
    return false;
}

bool PngChunkWalker::Walk(const unsigned char* data, std::size_t count) {
    // Walking stops once the file is refused or its end chunk's frame is read.
    while (count > 0 && !m_ended && m_why.empty()) {
        std::size_t take = 0;
        if (m_pos < PNG_HEAD_BYTES) {
            take = std::min<std::size_t>(count, PNG_HEAD_BYTES - m_pos);
            std::memcpy(m_head + m_pos, data, take);
            if (m_pos + take == PNG_HEAD_BYTES) {
                std::string why;
                if (!ReadPngHeader(m_head, m_fileSize, m_header, why)) return Refuse(why);
                // The head holds the signature (8 bytes), the header's frame (8), its contents
                // (13) and its checksum (4), so the next frame starts at 33.
                m_next = PNG_HEAD_BYTES;
            }
        } else if (m_pos < m_next) {
            take = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_next - m_pos)); // a chunk's data
            // The walk counts contents plus checksum, but the sink gets only up to m_dataEnd. For
            // a 10-byte IDAT framed at 33, m_dataEnd is 51 and m_next is 55.
            if (m_sink && m_chunkIsImageData && m_pos < m_dataEnd)
                m_sink(data, static_cast<std::size_t>(std::min<std::uint64_t>(take, m_dataEnd - m_pos)));
        } else {
            // Even an empty chunk needs 12 bytes (frame and checksum). This is tested only when a
            // frame's first byte arrives.
            if (m_frameFill == 0 && m_fileSize - m_pos < 12) return Refuse("the file ends inside a chunk's frame");
            take = std::min(count, sizeof m_frame - m_frameFill);
            std::memcpy(m_frame + m_frameFill, data, take);
            m_frameFill += take;
        }
        m_pos += take;
        data += take;
        count -= take;
        if (m_frameFill == sizeof m_frame && !Frame()) return false;
    }
    return m_why.empty();
}

bool PngChunkWalker::Frame() {
    m_frameFill = 0;
    const std::uint64_t framePos = m_pos - sizeof m_frame;
    const std::uint32_t length = BigEndian(m_frame);
    const unsigned char* type = m_frame + 4;
    // libpng's progressive reader does not check the type of the chunk after the last image data chunk.
    if (!IsChunkType(type))
        return Refuse("the chunk at byte " + std::to_string(framePos) + " has an invalid chunk type");
    // The subtraction cannot wrap, because at least 12 bytes remained at framePos when this frame
    // began.
    if (length > MAX_CHUNK_LENGTH || length > m_fileSize - framePos - 12)
        return Refuse("its " + std::string(reinterpret_cast<const char*>(type), 4) + " chunk of " +
                      std::to_string(length) + " bytes runs past the end of the file");
    const bool imageData = IsType(type, "IDAT");
    if (imageData) {
        m_imageData += length;
        m_inImageData = true;
    } else if (m_inImageData && !ImageDataEnded()) {
        return false;
    }
    if (IsType(type, "IEND")) {
        if (m_imageData == 0) return Refuse("it has no image data");
        m_ended = true;
    }
    // The next frame follows this chunk's 8-byte frame, its contents and its 4-byte checksum.
    m_next = framePos + 12 + length;
    m_dataEnd = framePos + 8 + length;
    m_chunkIsImageData = imageData;
    return true;
}

bool PngChunkWalker::ImageDataEnded() {
    m_inImageData = false;
    // The check is made only when the first run ends; the IDAT byte count keeps growing
    // afterwards.
    if (m_imageDataChecked) return true;
    m_imageDataChecked = true;
    if (m_imageData == 0) return Refuse("it has no image data");
    // Compares the header's inflated size against the IDAT bytes actually present: 1000 bytes of
    // image data may inflate to at most 1032000.
    if (m_header.inflatedBytes > m_imageData * MAX_DEFLATE_RATIO)
        return Refuse("it claims " + Size(m_header.width, m_header.height) + ", more than its " +
                      std::to_string(m_imageData) + " bytes of image data can hold");
    return true;
}

bool PngChunkWalker::Finish() {
    if (!m_why.empty()) return false;
    if (m_pos < PNG_HEAD_BYTES) return Refuse("the file does not begin with a whole header chunk");
    if (m_ended) return true;
    // This covers a file that ends straight after its image data, where no later chunk called
    // Frame to close the run.
    if (m_inImageData && !ImageDataEnded()) return false;
    if (m_imageData == 0) return Refuse("it has no image data");
    return Refuse("it has no end chunk");
}

} // namespace picture_file
