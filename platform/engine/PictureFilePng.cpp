// The quick road for the most common picture file, an 8-bit RGBA PNG without interlacing and without chunks that
// change its colours: its image data is inflated whole by libdeflate (several times faster than zlib's inflate,
// which is most of a large picture's decode), unfiltered row by row and written as B, G, R, A pixels. Anything
// this road does not take exactly as libpng would (another layout, a colour chunk, a checksum that does not
// match, data of the wrong length) is refused, and the caller takes libpng's road, which decides.

#include "DeflateWalk.h"
#include "PictureFile.h"

#include <libdeflate.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t CHANNELS = 4;
// Larger pictures take libpng's road, which needs no buffer of the whole inflated image beside the pixels.
constexpr std::size_t MAX_INFLATED_BYTES = std::size_t{64} << 20;
// The pixels are read and written as 32-bit words whose bytes lie in memory order R, G, B, A and B, G, R, A.
static_assert(std::endian::native == std::endian::little, "the pixel swizzles assume little-endian words");

std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool IsType(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// A chunk's checksum covers its type and data.
bool ChecksumMatches(const unsigned char* chunk, std::uint32_t length) {
    return libdeflate_crc32(0, chunk + 4, std::size_t{length} + 4) == BigEndian(chunk + 8 + length);
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The image data of the file: its IDAT chunks, one run of them, joined (or the one chunk itself, in place). False
// for anything libpng would read otherwise or refuse.
bool FindImageData(const unsigned char* bytes, std::size_t size, std::vector<unsigned char>& joined,
                   const unsigned char*& data, std::size_t& dataSize) {
    std::size_t pos = 33; // past the signature and the header chunk
    int idatRuns = 0;
    bool inRun = false;
    std::vector<std::pair<std::size_t, std::uint32_t>> parts;
    while (pos + 12 <= size) {
        const std::uint32_t length = BigEndian(bytes + pos);
        if (length > size - pos - 12) return false;
        const unsigned char* type = bytes + pos + 4;
        // libpng refuses a chunk whose type is not four ASCII letters.
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
        const bool critical = (type[0] & 0x20) == 0;
        if (IsType(type, "IDAT")) {
            if (!inRun) ++idatRuns;
            inRun = true;
            if (idatRuns > 1 || !ChecksumMatches(bytes + pos, length)) return false;
            parts.emplace_back(pos + 8, length);
        } else {
            inRun = false;
            if (IsType(type, "IEND")) break;
            // A palette, transparency or colour-space chunk changes what libpng makes; an unknown critical chunk
            // makes it refuse the file.
            if (critical) return false;
            for (const char* colourChunk : {"tRNS", "gAMA", "cHRM", "iCCP", "sRGB", "sBIT"})
                if (IsType(type, colourChunk)) return false;
        }
        pos += std::size_t{length} + 12;
    }
    if (pos + 12 > size || !IsType(bytes + pos + 4, "IEND") || parts.empty()) return false;
    if (parts.size() == 1) {
        data = bytes + parts.front().first;
        dataSize = parts.front().second;
        return true;
    }
    std::size_t total = 0;
    for (const auto& part : parts) total += part.second;
    joined.resize(total);
    std::size_t at = 0;
    for (const auto& part : parts) {
        std::memcpy(joined.data() + at, bytes + part.first, part.second);
        at += part.second;
    }
    data = joined.data();
    dataSize = total;
    return true;
}

// The filters work on whole pixels, four bytes at once: bytes added in a 32-bit word without carries between
// them, and the average of two bytes rounded down.
std::uint32_t Load(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Store(unsigned char* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

std::uint32_t AddBytes(std::uint32_t a, std::uint32_t b) {
    return ((a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu)) ^ ((a ^ b) & 0x80808080u);
}

std::uint32_t AverageBytes(std::uint32_t a, std::uint32_t b) { return (a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1); }

#ifdef __SSE2__
// The Paeth predictor of four channels at once, in 16-bit lanes: the neighbour (left a, up b, up-left c) nearest to
// a + b - c, ties going to a, then b.
void PaethRow(unsigned char* row, const unsigned char* prior, std::size_t rowBytes) {
    const __m128i zero = _mm_setzero_si128();
    auto select = [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    };
    auto absolute = [zero](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    __m128i a = zero, c = zero;
    for (std::size_t i = 0; i < rowBytes; i += CHANNELS) {
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load(prior + i))), zero);
        const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load(row + i))), zero);
        const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
        const __m128i pa = absolute(bc), pb = absolute(ac), pc = absolute(_mm_add_epi16(bc, ac));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i nearest =
            select(_mm_cmpeq_epi16(smallest, pa), a, select(_mm_cmpeq_epi16(smallest, pb), b, c));
        a = _mm_and_si128(_mm_add_epi16(x, nearest), _mm_set1_epi16(0xFF));
        c = b;
        Store(row + i, static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, a))));
    }
}
#else
unsigned char Paeth(unsigned char a, unsigned char b, unsigned char c) {
    const int pa = std::abs(int{b} - int{c}), pb = std::abs(int{a} - int{c});
    const int pc = std::abs(int{a} + int{b} - 2 * int{c});
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

void PaethRow(unsigned char* row, const unsigned char* prior, std::size_t rowBytes) {
    for (std::size_t i = 0; i < rowBytes; ++i) {
        const unsigned char left = i >= CHANNELS ? row[i - CHANNELS] : 0;
        const unsigned char upLeft = i >= CHANNELS ? prior[i - CHANNELS] : 0;
        row[i] = static_cast<unsigned char>(row[i] + Paeth(left, prior[i], upLeft));
    }
}
#endif

// Undoes one row's filter in place; `prior` is the row above, unfiltered (zeros above the first row). False for an
// unknown filter type.
bool Unfilter(unsigned char filter, unsigned char* row, const unsigned char* prior, std::size_t rowBytes) {
    std::uint32_t left = 0;
    switch (filter) {
    case 0:
        return true;
    case 1: // Sub
        for (std::size_t i = 0; i < rowBytes; i += CHANNELS) Store(row + i, left = AddBytes(Load(row + i), left));
        return true;
    case 2: // Up
        for (std::size_t i = 0; i < rowBytes; i += CHANNELS) Store(row + i, AddBytes(Load(row + i), Load(prior + i)));
        return true;
    case 3: // Average
        for (std::size_t i = 0; i < rowBytes; i += CHANNELS)
            Store(row + i, left = AddBytes(Load(row + i), AverageBytes(left, Load(prior + i))));
        return true;
    case 4: // Paeth
        PaethRow(row, prior, rowBytes);
        return true;
    default:
        return false;
    }
}

} // namespace

namespace picture_file {

bool DecodePlainPng(const void* file, std::size_t size, TextureData& out) {
    out = TextureData();
    const auto* bytes = static_cast<const unsigned char*>(file);
    // The header chunk first: 8-bit samples, RGBA, the standard compression and filters, no interlacing.
    if (!bytes || size < 33 + 12 || std::memcmp(bytes, SIGNATURE, 8) != 0 || BigEndian(bytes + 8) != 13 ||
        !IsType(bytes + 12, "IHDR") || !ChecksumMatches(bytes + 8, 13))
        return false;
    const std::uint32_t width = BigEndian(bytes + 16), height = BigEndian(bytes + 20);
    const unsigned char* layout = bytes + 24;
    if (layout[0] != 8 || layout[1] != 6 || layout[2] != 0 || layout[3] != 0 || layout[4] != 0) return false;
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
    const std::size_t rowBytes = std::size_t{width} * CHANNELS;
    const std::size_t inflatedBytes = (rowBytes + 1) * height;
    if (inflatedBytes > MAX_INFLATED_BYTES) return false;
    // No chunk runs past the end and the image data can hold the size claimed, before anything is allocated.
    PngFacts facts;
    std::string why;
    if (!CheckPng(file, size, facts, why)) return false;

    std::vector<unsigned char> joined;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    try {
        if (!FindImageData(bytes, size, joined, data, dataSize)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // libdeflate takes streams that zlib, and so libpng, refuses: copies from further back than the window the
    // header declares (libpng's writer declares a small one for a small picture), symbols and codes that deflate does
    // not allow. Such a stream is left to libpng, which decides.
    if (!InflatesLikeZlib(data, dataSize, inflatedBytes)) return false;
    std::unique_ptr<unsigned char[]> rows;
    std::vector<unsigned char> zeros; // the row above the first
    try {
        rows = std::make_unique_for_overwrite<unsigned char[]>(inflatedBytes);
        zeros.resize(rowBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The whole stream, exactly the image's length, its own checksum checked.
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    std::size_t used = 0, made = 0;
    if (!inflater ||
        libdeflate_zlib_decompress_ex(inflater.get(), data, dataSize, rows.get(), inflatedBytes, &used, &made) !=
            LIBDEFLATE_SUCCESS ||
        used != dataSize || made != inflatedBytes) {
        return false;
    }
    try {
        out.pixels.resize(std::size_t{width} * height);
    } catch (const std::bad_alloc&) {
        out = TextureData();
        return false;
    }
    for (std::size_t y = 0; y < height; ++y) {
        unsigned char* row = rows.get() + y * (rowBytes + 1) + 1;
        const unsigned char* prior = y > 0 ? row - (rowBytes + 1) : zeros.data();
        if (!Unfilter(row[-1], row, prior, rowBytes)) {
            out = TextureData();
            return false;
        }
        std::uint32_t* pixel = out.pixels.data() + y * width;
        // R, G, B, A bytes to the pixel value 0xAARRGGBB.
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t rgba = Load(row + x * CHANNELS);
            pixel[x] = (rgba & 0xFF00FF00u) | ((rgba & 0xFFu) << 16) | ((rgba >> 16) & 0xFFu);
        }
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

} // namespace picture_file

namespace picture_file {

bool UnfilterPlainPngRow(unsigned char filter, unsigned char* row, const unsigned char* prior, std::size_t width,
                         std::uint32_t* pixels) {
    const std::size_t rowBytes = width * CHANNELS;
    if (!Unfilter(filter, row, prior, rowBytes)) return false;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t rgba = Load(row + x * CHANNELS);
        pixels[x] = (rgba & 0xFF00FF00u) | ((rgba & 0xFFu) << 16) | ((rgba >> 16) & 0xFFu);
    }
    return true;
}

} // namespace picture_file
