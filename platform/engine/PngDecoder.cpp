#include "PngDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include <zlib.h>

namespace {

// Puts `first` and `second` into `to`, cut to fit, without allocating (no exception may leave a libpng callback).
template <std::size_t N>
void Keep(char (&to)[N], const char* first, const char* second = "") noexcept {
    std::size_t n = 0;
    for (const char* text : {first, second})
        for (; *text != '\0' && n + 1 < N; ++text) to[n++] = *text;
    to[n] = '\0';
}

// zlib's text for the first fault in the compressed image data of the PNG `file`, empty when none is found. zlib
// checks a copy against the window the stream declares only beyond what the call at hand has made, so the stream is
// inflated as libpng inflates it: in the decoder's blocks, one row of output a call, and no further than the rows.
std::string InflateFault(const unsigned char* file, std::size_t size) {
    z_stream z{};
    if (inflateInit2(&z, 0) != Z_OK) return {}; // the window the stream's header declares
    std::string fault;
    bool ended = false;
    std::vector<unsigned char> row;
    picture_file::PngChunkWalker walker(size);
    walker.SetImageDataSink([&](const unsigned char* data, std::size_t count) {
        const picture_file::PngHeader& header = walker.Header();
        if (row.empty()) {
            constexpr unsigned CHANNELS[7] = {1, 0, 3, 1, 2, 0, 4}; // by colour type
            const std::uint64_t bits = std::uint64_t{header.width} * header.depth * CHANNELS[header.colourType % 7];
            row.resize(static_cast<std::size_t>(1 + (bits + 7) / 8));
        }
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(count);
        while (z.avail_in > 0 && fault.empty() && !ended && z.total_out <= header.inflatedBytes) {
            z.next_out = row.data();
            z.avail_out = static_cast<uInt>(row.size());
            const int result = inflate(&z, Z_NO_FLUSH);
            if (result == Z_STREAM_END) ended = true;
            else if (result != Z_OK) fault = z.msg ? z.msg : "its image data does not inflate";
        }
    });
    for (std::size_t at = 0; at < size && fault.empty(); at += picture_file::PngDecoder::BLOCK)
        walker.Walk(file + at, std::min(size - at, picture_file::PngDecoder::BLOCK));
    inflateEnd(&z);
    return fault;
}

} // namespace

namespace picture_file {

PngDecoder::PngDecoder(std::uint64_t fileSize) : m_fileSize(fileSize), m_walker(fileSize) {
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
    if (m_png) m_info = png_create_info_struct(m_png);
    if (!m_png || !m_info) {
        Refuse("no memory for libpng");
        return;
    }
    png_set_progressive_read_fn(m_png, this, OnInfo, OnRow, OnEnd);
    png_set_user_limits(m_png, MAX_SIDE, MAX_SIDE);
    // The stream's own checksum of the inflated bytes (Adler-32) is not computed: every chunk's CRC already covers
    // the compressed bytes, and the sum took a fifth of a decode's time (bench/pictures).
    png_set_option(m_png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
}

PngDecoder::~PngDecoder() {
    if (m_png) png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
}

bool PngDecoder::Refuse(const char* why, const char* detail) noexcept {
    if (m_why[0] == '\0') Keep(m_why, why, detail);
    return false;
}

void PngDecoder::OnError(png_structp png, png_const_charp message) {
    static_cast<PngDecoder*>(png_get_error_ptr(png))->Refuse("libpng: ", message ? message : "");
    png_longjmp(png, 1);
}

void PngDecoder::OnWarning(png_structp png, png_const_charp message) {
    // Kept for the reason of a refusal that follows; a picture that decodes is not logged about.
    auto* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
    Keep(self->m_warning, message ? message : "");
    // The progressive reader words every data error zlib reports in the image data so, although the Adler-32 is
    // not checked (PNG_IGNORE_ADLER32).
    if (message && std::strstr(message, "ADLER32 checksum mismatch")) self->m_inflateFault = true;
}

void PngDecoder::OnInfo(png_structp png, png_infop info) {
    auto* self = static_cast<PngDecoder*>(png_get_progressive_ptr(png));
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    // The samples as stored: the high byte of 16-bit ones, palettes, grey and a transparent colour expanded, an
    // opaque alpha added where there is none, then B, G, R, A. No gamma or colour chunk is applied: libpng applies
    // them only when asked.
    if (depth == 16) png_set_strip_16(png);
    png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    // The passes of an interlaced picture come row by row as they are stored, and are put in place here.
    png_read_update_info(png, info);
    const PngHeader& header = self->m_walker.Header();
    if (width != header.width || height != header.height || png_get_rowbytes(png, info) != std::size_t{width} * 4)
        png_error(png, "its rows do not come as four bytes a pixel");
    self->m_width = width;
    self->m_height = height;
    self->m_interlaced = interlace != PNG_INTERLACE_NONE;
    self->m_rowsExpected = 0;
    if (!self->m_interlaced) {
        self->m_rowsExpected = height;
    } else {
        for (const PngPass& p : PNG_PASSES)
            if (PassSteps(width, p.x0, p.dx) > 0) self->m_rowsExpected += PassSteps(height, p.y0, p.dy);
    }
    // A row is written whole when it comes, and a picture missing any is refused. No exception may pass through
    // libpng, and its error jump must not leave a handler: the failure is reported after the handler.
    bool allocated = true;
    try {
        self->m_pixels.resize(std::size_t{width} * height);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) png_error(png, "no memory for its pixels");
}

void PngDecoder::OnRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass) {
    auto* self = static_cast<PngDecoder*>(png_get_progressive_ptr(png));
    if (!row || self->m_pixels.empty()) return;
    const std::size_t width = self->m_width;
    if (!self->m_interlaced) {
        if (rowNumber >= self->m_height) return;
        std::memcpy(self->m_pixels.data() + rowNumber * width, row, width * 4);
    } else {
        if (pass < 0 || pass > 6) return;
        const PngPass& p = PNG_PASSES[pass];
        const std::uint64_t y = p.y0 + std::uint64_t{rowNumber} * p.dy;
        if (y >= self->m_height) return;
        std::uint32_t* out = self->m_pixels.data() + y * width;
        for (std::size_t x = p.x0, i = 0; x < width; x += p.dx, ++i) std::memcpy(out + x, row + i * 4, 4);
    }
    ++self->m_rows;
}

void PngDecoder::OnEnd(png_structp png, png_infop) {
    static_cast<PngDecoder*>(png_get_progressive_ptr(png))->m_ended = true;
}

bool PngDecoder::Push(unsigned char* block, std::size_t count) {
    // Nothing in this frame has a destructor for the long jump to skip.
    if (setjmp(png_jmpbuf(m_png))) return false;
    png_process_data(m_png, m_info, block, count);
    return true;
}

bool PngDecoder::Process(const unsigned char* block, std::size_t count) {
    if (!m_walker.Walk(block, count)) return Refuse(m_walker.Why().c_str());
    // libpng reads the buffer it is given and does not write it.
    return Push(const_cast<unsigned char*>(block), count);
}

bool PngDecoder::Feed(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_fileSize - m_fed));
    while (count > 0 && m_why[0] == '\0') {
        // What is left of the block at hand: to its end, or to the end of the file.
        const std::size_t toEnd =
            static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK - m_fed % BLOCK, m_fileSize - m_fed));
        if (m_stagedCount == 0 && count >= toEnd) {
            m_fed += toEnd;
            Process(bytes, toEnd);
            bytes += toEnd;
            count -= toEnd;
            continue;
        }
        if (!m_staged) {
            m_staged.reset(new (std::nothrow) unsigned char[BLOCK]);
            if (!m_staged) return Refuse("no memory for its bytes");
        }
        const std::size_t take = std::min(count, toEnd);
        std::memcpy(m_staged.get() + m_stagedCount, bytes, take);
        m_stagedCount += take;
        m_fed += take;
        bytes += take;
        count -= take;
        if (take == toEnd) {
            const std::size_t staged = m_stagedCount;
            m_stagedCount = 0;
            Process(m_staged.get(), staged);
        }
    }
    return m_why[0] == '\0';
}

bool PngDecoder::Finish(TextureData& out, std::string& why, const void* file) {
    out = TextureData();
    if (m_fed < m_fileSize) Refuse("the file ends early");
    if (m_why[0] == '\0' && !m_walker.Finish()) Refuse(m_walker.Why().c_str());
    if (m_why[0] == '\0' && (m_pixels.empty() || m_rows < m_rowsExpected)) {
        if (m_inflateFault) {
            const std::string fault =
                file ? InflateFault(static_cast<const unsigned char*>(file), static_cast<std::size_t>(m_fileSize))
                     : std::string();
            Refuse("its image data does not inflate", fault.empty() ? "" : (": zlib: " + fault).c_str());
        } else if (m_warning[0] == '\0') {
            Refuse("its image data ends before its last row");
        } else {
            Refuse("libpng: ", m_warning);
        }
    }
    if (m_why[0] == '\0' && !m_ended) Refuse("its end chunk was not read");
    const bool ok = m_why[0] == '\0';
    if (ok) {
        out.pixels = std::move(m_pixels);
        out.width = static_cast<int>(m_width);
        out.height = static_cast<int>(m_height);
    }
    m_pixels = {};
    why = m_why;
    return ok;
}

bool DecodePng(const void* data, std::size_t size, TextureData& out, std::string* why) {
    PngDecoder decoder(size);
    decoder.Feed(data, size);
    std::string reason;
    const bool ok = decoder.Finish(out, reason, data);
    if (why) *why = reason;
    return ok;
}

} // namespace picture_file
