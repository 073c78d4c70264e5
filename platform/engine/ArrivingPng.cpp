#include "ArrivingPng.h"

#include "PictureFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t CHANNELS = 4;
// As the quick road: larger pictures are left to libpng's road.
constexpr std::size_t MAX_INFLATED_BYTES = std::size_t{64} << 20;
// Image data handed to the inflater at a time, at most: it follows the read in steps of about the read's blocks.
constexpr std::size_t PIECE = 64 * 1024;

std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool IsType(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool IsLetters(const unsigned char* type) {
    for (int i = 0; i < 4; ++i)
        if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
    return true;
}

// A chunk whose presence makes the quick road refuse the file (it changes what libpng makes).
bool IsColourChunk(const unsigned char* type) {
    for (const char* name : {"tRNS", "gAMA", "cHRM", "iCCP", "sRGB", "sBIT"})
        if (IsType(type, name)) return true;
    return false;
}

// The image data's one zlib stream, inflated row by row; each row is unfiltered and written as pixels as soon as
// it is whole.
class RowInflater {
public:
    RowInflater(std::size_t width, std::size_t height, std::uint32_t* pixels)
        : m_width(width), m_height(height), m_pixels(pixels), m_current(width * CHANNELS + 1),
          m_prior(width * CHANNELS + 1, 0) {
        m_ready = inflateInit(&m_stream) == Z_OK;
    }
    ~RowInflater() {
        if (m_ready) inflateEnd(&m_stream);
    }
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;

    // False on a damaged stream, more data than the image, or data after the stream's end.
    bool Feed(const unsigned char* data, std::size_t count) {
        if (!m_ready) return false;
        m_stream.next_in = const_cast<unsigned char*>(data);
        m_stream.avail_in = static_cast<uInt>(count);
        while (m_stream.avail_in > 0) {
            if (m_ended) return false;
            unsigned char beyond = 0; // the image is whole: only the stream's end may come, never another byte
            const bool whole = m_row == m_height;
            m_stream.next_out = whole ? &beyond : m_current.data() + m_filled;
            m_stream.avail_out = whole ? 1u : static_cast<uInt>(m_current.size() - m_filled);
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) m_ended = true;
            else if (result != Z_OK) return false;
            if (whole) {
                if (m_stream.avail_out == 0) return false;
                continue;
            }
            m_filled = m_current.size() - m_stream.avail_out;
            if (m_filled == m_current.size() && !FinishRow()) return false;
        }
        return true;
    }
    // Whether the stream ended with exactly the image's rows.
    bool Finished() const { return m_ended && m_row == m_height && m_filled == 0; }

private:
    bool FinishRow() {
        if (!picture_file::UnfilterPlainPngRow(m_current[0], m_current.data() + 1, m_prior.data() + 1, m_width,
                                               m_pixels + m_row * m_width))
            return false;
        m_current.swap(m_prior);
        m_filled = 0;
        ++m_row;
        return true;
    }

    std::size_t m_width, m_height;
    std::uint32_t* m_pixels;
    std::vector<unsigned char> m_current; // the row being inflated: its filter byte, then its bytes
    std::vector<unsigned char> m_prior;   // the row above, unfiltered (zeros above the first)
    std::size_t m_filled = 0;
    std::size_t m_row = 0;
    z_stream m_stream{};
    bool m_ready = false;
    bool m_ended = false;
};

// Walks the chunks after the header as the quick road does, feeding the image data to `inflater` as it arrives.
bool InflateChunks(const unsigned char* bytes, std::size_t size, const picture_file::WaitForBytes& waitFor,
                   RowInflater& inflater) {
    std::size_t pos = 33; // past the signature and the header chunk
    int idatRuns = 0;
    bool inRun = false;
    while (pos + 12 <= size) {
        if (!waitFor(pos + 8)) return false;
        const std::uint32_t length = BigEndian(bytes + pos);
        if (length > size - pos - 12) return false;
        const unsigned char* type = bytes + pos + 4;
        if (!IsLetters(type)) return false;
        if (IsType(type, "IDAT")) {
            if (!inRun) ++idatRuns;
            inRun = true;
            if (idatRuns > 1) return false;
            // The data as it arrives, its checksum taken on the way.
            uLong crc = crc32(0L, type, 4);
            const std::size_t end = pos + 8 + length;
            for (std::size_t at = pos + 8; at < end;) {
                const std::size_t until = std::min(end, at + PIECE);
                if (!waitFor(until)) return false;
                crc = crc32(crc, bytes + at, static_cast<uInt>(until - at));
                if (!inflater.Feed(bytes + at, until - at)) return false;
                at = until;
            }
            if (!waitFor(end + 4) || static_cast<std::uint32_t>(crc) != BigEndian(bytes + end)) return false;
        } else {
            inRun = false;
            if (IsType(type, "IEND")) return idatRuns > 0 && inflater.Finished() && waitFor(pos + 12);
            if ((type[0] & 0x20) == 0 || IsColourChunk(type)) return false; // critical, or changes the colours
        }
        pos += std::size_t{length} + 12;
    }
    return false; // no end chunk
}

} // namespace

namespace picture_file {

bool DecodePlainPngAsItArrives(const std::uint8_t* bytes, std::size_t size, const WaitForBytes& waitFor,
                               TextureData& out) {
    out = TextureData();
    // The header chunk first, as the quick road takes it: 8-bit RGBA, standard compression and filters, no
    // interlacing.
    if (!bytes || size < 33 + 12 || !waitFor(33) || std::memcmp(bytes, SIGNATURE, 8) != 0 ||
        BigEndian(bytes + 8) != 13 || !IsType(bytes + 12, "IHDR") ||
        static_cast<std::uint32_t>(crc32(0L, bytes + 12, 17)) != BigEndian(bytes + 29))
        return false;
    const std::uint32_t width = BigEndian(bytes + 16), height = BigEndian(bytes + 20);
    const unsigned char* layout = bytes + 24;
    if (layout[0] != 8 || layout[1] != 6 || layout[2] != 0 || layout[3] != 0 || layout[4] != 0) return false;
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
    if ((std::size_t{width} * CHANNELS + 1) * height > MAX_INFLATED_BYTES) return false;
    // A deflate stream gives at most about 1032 bytes for each of its bytes: a claim the file cannot hold.
    if ((std::size_t{width} * CHANNELS + 1) * height > size * std::size_t{1032}) return false;
    bool ok = false;
    try {
        out.pixels.resize(std::size_t{width} * height);
        RowInflater inflater(width, height, out.pixels.data());
        ok = InflateChunks(bytes, size, waitFor, inflater);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        out = TextureData();
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

} // namespace picture_file
