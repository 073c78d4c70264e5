// The Theora decoding behind VideoPlayer: Ogg page and packet feeding, the three Theora headers, decoding up to
// the play clock with an adaptive post-processing level, and the integer Y'CbCr to B, G, R, A conversion into a
// locked engine texture.
#include "media/VideoDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t FEED_BYTES = 4096;
constexpr int HEADER_PACKETS = 3;

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

} // namespace

VideoDecoder::VideoDecoder(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    ogg_sync_init(&m_sync);
    th_info_init(&m_info);
    th_comment_init(&m_comment);
}

VideoDecoder::~VideoDecoder() {
    if (m_setup) th_setup_free(m_setup);
    if (m_decoder) th_decode_free(m_decoder);
    if (m_haveStream) ogg_stream_clear(&m_stream);
    th_comment_clear(&m_comment);
    th_info_clear(&m_info);
    ogg_sync_clear(&m_sync);
}

// ---------------------------------------------------------------------------------------------------------------
// Feeding
// ---------------------------------------------------------------------------------------------------------------

// A page out of what the sync layer holds. A result of -1 only says that bytes which are no page were skipped: a
// page may follow them in the same data, so ask again before more is fed (or the data counts as used up).
bool VideoDecoder::PageOut() {
    int result = 0;
    do {
        result = ogg_sync_pageout(&m_sync, &m_page);
    } while (result < 0);
    return result == 1;
}

bool VideoDecoder::ReadPage() {
    if (PageOut()) return true;
    while (m_readOffset < m_bytes.size()) {
        const std::size_t n = std::min(FEED_BYTES, m_bytes.size() - m_readOffset);
        char* buffer = ogg_sync_buffer(&m_sync, static_cast<long>(n));
        if (!buffer) return false;
        std::memcpy(buffer, m_bytes.data() + m_readOffset, n);
        ogg_sync_wrote(&m_sync, static_cast<long>(n));
        m_readOffset += n;
        if (PageOut()) return true;
    }
    return false;
}

bool VideoDecoder::NextPacket() {
    for (;;) {
        const int result = ogg_stream_packetout(&m_stream, &m_packet);
        if (result > 0) return true;
        if (result < 0) continue; // a gap in the data: the next packet follows it
        if (!ReadPage()) {
            m_active = false;
            return false;
        }
        if (ogg_page_serialno(&m_page) == m_stream.serialno) ogg_stream_pagein(&m_stream, &m_page);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Headers
// ---------------------------------------------------------------------------------------------------------------

bool VideoDecoder::Fail(std::string* error, const char* why) {
    m_active = false;
    if (error) *error = why;
    return false;
}

bool VideoDecoder::ReadHeaders(std::string* error) {
    if (!ReadPage()) return Fail(error, "no Ogg data");

    // 1. The beginning-of-stream pages: the first stream whose first packet is a Theora header is the video.
    while (ogg_page_bos(&m_page)) {
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&m_page));
        ogg_stream_pagein(&test, &m_page);
        ogg_packet packet;
        const bool gotPacket = ogg_stream_packetout(&test, &packet) == 1;
        if (gotPacket && !m_haveStream && th_decode_headerin(&m_info, &m_comment, &m_setup, &packet) >= 0) {
            std::memcpy(&m_stream, &test, sizeof test);
            m_haveStream = true;
            m_headerPackets = 1;
        } else {
            ogg_stream_clear(&test);
        }
        if (!ReadPage()) return Fail(error, "the data ends in the stream headers");
    }
    if (!m_haveStream) return Fail(error, "no Theora stream");
    if (ogg_page_serialno(&m_page) == m_stream.serialno) ogg_stream_pagein(&m_stream, &m_page);

    // 2. The comment and setup headers.
    while (m_headerPackets < HEADER_PACKETS) {
        const int result = ogg_stream_packetout(&m_stream, &m_packet);
        if (result < 0) return Fail(error, "damaged Theora headers");
        if (result > 0) {
            if (th_decode_headerin(&m_info, &m_comment, &m_setup, &m_packet) <= 0)
                return Fail(error, "damaged Theora headers");
            ++m_headerPackets;
            continue;
        }
        if (!ReadPage()) return Fail(error, "the data ends in the Theora headers");
        if (ogg_page_serialno(&m_page) == m_stream.serialno) ogg_stream_pagein(&m_stream, &m_page);
    }

    // 3. The decoder. A frame rate with a zero part has no frame times (and no threshold) to work with.
    if (m_info.fps_numerator == 0 || m_info.fps_denominator == 0) return Fail(error, "a frame rate of zero");
    if (m_info.pic_width == 0 || m_info.pic_height == 0) return Fail(error, "an empty picture");
    m_decoder = th_decode_alloc(&m_info, m_setup);
    th_setup_free(m_setup);
    m_setup = nullptr;
    if (!m_decoder) return Fail(error, "the Theora decoder refuses the stream");
    m_ppThreshold = static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_info.fps_denominator) * 1000u /
                                               m_info.fps_numerator);
    th_decode_ctl(m_decoder, TH_DECCTL_GET_PPLEVEL_MAX, &m_ppLevelMax, sizeof m_ppLevelMax);
    m_ppLevel = m_ppLevelMax;
    th_decode_ctl(m_decoder, TH_DECCTL_SET_PPLEVEL, &m_ppLevel, sizeof m_ppLevel);
    return m_active ? true : Fail(error, "no Ogg data");
}

// ---------------------------------------------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------------------------------------------

bool VideoDecoder::Decode(float clock, HTEXTURE texture) {
    if (!m_active || !m_decoder) return false;
    if (clock < m_frameTime) return true; // the frame shown is still current

    bool reached = false, dropped = false;
    while (NextPacket()) {
        if (m_ppChange != 0) {
            m_ppLevel = std::clamp(m_ppLevel + m_ppChange, 0, m_ppLevelMax);
            th_decode_ctl(m_decoder, TH_DECCTL_SET_PPLEVEL, &m_ppLevel, sizeof m_ppLevel);
            m_ppChange = 0;
        }
        if (m_packet.granulepos >= 0)
            th_decode_ctl(m_decoder, TH_DECCTL_SET_GRANPOS, &m_packet.granulepos, sizeof m_packet.granulepos);
        ogg_int64_t granule = 0;
        const int result = th_decode_packetin(m_decoder, &m_packet, &granule);
        if (result != 0 && result != TH_DUPFRAME) continue;
        m_frameTime = th_granule_time(m_decoder, granule);
        ++m_decodedFrames;
        if (m_frameTime >= clock) {
            reached = true;
            break;
        }
        // A late frame: decoded for the frames that predict from it, never shown.
        ++m_droppedFrames;
        dropped = true;
        if (m_ppLevel > 0) m_ppChange = -1;
    }
    if (reached) AdjustPostProcessing(clock, dropped);
    if (m_decodedFrames > 0) ConvertFrame(texture);
    return true;
}

// After a frame is reached: its lead over the clock (milliseconds) against half a frame's duration. Rendering
// that keeps up reaches each frame soon after the previous one was due, with more than half a frame to spare,
// and may afford more post-processing; a smaller lead (or late frames, which already asked for less) lowers it.
void VideoDecoder::AdjustPostProcessing(float clock, bool framesDropped) {
    if (framesDropped) return; // the -1 of the late frames stands
    const double leadMs = (m_frameTime - static_cast<double>(clock)) * 1000.0;
    const double halfFrameMs = m_ppThreshold * 0.5;
    if (leadMs > halfFrameMs)
        m_ppChange = m_ppLevel < m_ppLevelMax ? +1 : 0;
    else if (leadMs < halfFrameMs)
        m_ppChange = m_ppLevel > 0 ? -1 : 0;
    else
        m_ppChange = 0;
}

void VideoDecoder::ConvertFrame(HTEXTURE texture) {
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(m_decoder, planes) != 0) return;
    const int width = GetPictureWidth(), height = GetPictureHeight();
    std::uint32_t* pixels = m_engine->Texture_Lock(texture, false, 0, 0, width, height);
    if (!pixels) return;
    if (m_info.pixel_fmt != TH_PF_420) {
        m_engine->Texture_Unlock(texture);
        return;
    }
    // Pixels beyond the picture at the end of each texture row stay as they are; a texture smaller than the
    // picture gets only what fits.
    const int rowLength = m_engine->Texture_GetWidth(texture, false);
    const int columns = std::min(width, rowLength);
    const int rows = std::min(height, m_engine->Texture_GetHeight(texture, false));
    const int left = static_cast<int>(m_info.pic_x), top = static_cast<int>(m_info.pic_y);
    for (int row = 0; row < rows; ++row) {
        const int lumaRow = top + row, chromaRow = (top + row) >> 1;
        const unsigned char* y = planes[0].data + static_cast<std::ptrdiff_t>(lumaRow) * planes[0].stride;
        const unsigned char* cb = planes[1].data + static_cast<std::ptrdiff_t>(chromaRow) * planes[1].stride;
        const unsigned char* cr = planes[2].data + static_cast<std::ptrdiff_t>(chromaRow) * planes[2].stride;
        std::uint32_t* out = pixels + static_cast<std::ptrdiff_t>(row) * rowLength;
        for (int column = 0; column < columns; ++column) {
            const int x = left + column;
            out[column] = YCbCrToPixel(y[x], cb[x >> 1], cr[x >> 1]);
        }
    }
    m_engine->Texture_Unlock(texture);
}

std::uint32_t VideoDecoder::YCbCrToPixel(int y, int cb, int cr) {
    const std::int32_t luma = (y - 15) * 9535;
    const std::int32_t r = ClampByte((luma + 13074 * (cr - 128)) >> 13);
    const std::int32_t g = ClampByte((luma - 3203 * (cb - 128) - 6660 * (cr - 128)) >> 13);
    const std::int32_t b = ClampByte((luma + 16531 * (cb - 128)) >> 13);
    return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}
