/*
 * Encodes a Theora video into an Ogg file from flat colours or RGB pictures, each shown for
 * `repeat` frames. WriteClip checks the settings and creates the encoder with the coded size
 * rounded up to multiples of 16. It then writes the three header packets, turns each source into
 * Y'CbCr planes (Planes) and feeds them to the encoder, writing Ogg pages as they fill. The planes
 * are allocated once and refilled for every frame.
 */
#include "ClipWriter.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Where the frame-rate fields sit in the identification header packet: after the 7-byte signature, the three
// version bytes, the coded size in blocks (2 x 16 bits), the picture size (2 x 24 bits) and offset (2 x 8 bits).
constexpr int FPS_NUMERATOR_OFFSET = 22;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct EncoderFree {
    void operator()(th_enc_ctx* ctx) const { th_encode_free(ctx); }
};

struct OggStream {
    ogg_stream_state state{};
    explicit OggStream(int serial) { ogg_stream_init(&state, serial); }
    ~OggStream() { ogg_stream_clear(&state); }
};

bool WritePage(std::FILE* file, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, file) == static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, file) == static_cast<std::size_t>(page.body_len);
}

void PutBigEndian32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

std::uint8_t ClampByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The three planes of one frame. A picture fills them pixel by pixel (each chroma sample the mean of the pixels it
// covers); the coded frame's margin beyond the picture repeats the picture's last column and row.
struct Planes {
    int width, height, chromaWidth, chromaHeight;
    std::vector<unsigned char> luma, cb, cr;

    void Fill(std::uint32_t colour) {
        std::uint8_t y, u, v;
        RgbToYCbCr(colour, y, u, v);
        std::fill(luma.begin(), luma.end(), y);
        std::fill(cb.begin(), cb.end(), u);
        std::fill(cr.begin(), cr.end(), v);
    }

    // sx and sy are 2 or 1: 420 halves both axes, 422 only the width, 444 neither. In a 420 frame
    // each chroma sample is its 2 x 2 block's sum divided by 4, truncated. Margin pixels past the
    // picture read the nearest edge pixel through the min clamps.
    void Fill(const std::vector<std::uint32_t>& picture, int picWidth, int picHeight) {
        const int sx = width / chromaWidth, sy = height / chromaHeight;
        std::vector<int> sumCb(cb.size()), sumCr(cr.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t rgb = picture[static_cast<std::size_t>(std::min(y, picHeight - 1)) * picWidth +
                                                  std::min(x, picWidth - 1)];
                std::uint8_t l, u, v;
                RgbToYCbCr(rgb, l, u, v);
                luma[static_cast<std::size_t>(y) * width + x] = l;
                const std::size_t c = static_cast<std::size_t>(y / sy) * chromaWidth + x / sx;
                sumCb[c] += u;
                sumCr[c] += v;
            }
        }
        for (std::size_t c = 0; c < cb.size(); ++c) {
            cb[c] = static_cast<unsigned char>(sumCb[c] / (sx * sy));
            cr[c] = static_cast<unsigned char>(sumCr[c] / (sx * sy));
        }
    }
};

} // namespace

// Converts to BT.601 studio range: Y' 16..235, Cb and Cr 16..240 around 128. White 0xFFFFFF gives
// 235, 128, 128, and black gives 16, 128, 128. The top byte is ignored.
void RgbToYCbCr(std::uint32_t rgb, std::uint8_t& y, std::uint8_t& cb, std::uint8_t& cr) {
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    y = ClampByte(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
    cb = ClampByte(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
    cr = ClampByte(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
}

bool WriteClip(const std::string& path, const ClipDesc& desc) {
    if (desc.width < 1 || desc.height < 1 || desc.width > 4096 || desc.height > 4096 ||
        (desc.colors.empty() && desc.pictures.empty()) || desc.repeat < 1 ||
        (desc.chroma != 420 && desc.chroma != 422 && desc.chroma != 444)) {
        std::fprintf(stderr, "clip: bad settings (size 1..4096, at least one colour, repeat >= 1, chroma 420, 422 or"
                             " 444)\n");
        return false;
    }
    for (const auto& picture : desc.pictures) {
        if (picture.size() != static_cast<std::size_t>(desc.width) * desc.height) {
            std::fprintf(stderr, "clip: a picture is not %d x %d pixels\n", desc.width, desc.height);
            return false;
        }
    }
    // When either rate field is 0 the encoder gets 1/1, and the given values are written into the
    // identification header afterwards.
    const bool brokenRate = desc.fpsNumerator == 0 || desc.fpsDenominator == 0;

    th_info info;
    th_info_init(&info);
    // The coded frame rounds up to whole 16-pixel blocks, so 100 x 60 is coded as 112 x 64. With
    // pic_x and pic_y at 0 the margin lies at the right and bottom, which Planes fills from the
    // edge pixels.
    info.frame_width = static_cast<ogg_uint32_t>((desc.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((desc.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(desc.width);
    info.pic_height = static_cast<ogg_uint32_t>(desc.height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = brokenRate ? 1 : desc.fpsNumerator;
    info.fps_denominator = brokenRate ? 1 : desc.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = desc.chroma == 444 ? TH_PF_444 : (desc.chroma == 422 ? TH_PF_422 : TH_PF_420);
    info.target_bitrate = 0;
    info.quality = 63;
    std::unique_ptr<th_enc_ctx, EncoderFree> enc(th_encode_alloc(&info));
    th_info_clear(&info);
    if (!enc) {
        std::fprintf(stderr, "clip: the encoder refuses these settings\n");
        return false;
    }

    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "clip: cannot write %s\n", path.c_str());
        return false;
    }
    OggStream stream(0x7468656f);

    // Headers: the identification packet alone on the first page, the other two on the following pages.
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    bool first = true;
    int result = 0;
    // Each call yields one header packet; the result is 0 after the last and below 0 on failure.
    // The identification packet is flushed onto a page of its own as Ogg Theora requires, and the
    // remaining headers are flushed after the loop, so the first frame starts on a fresh page.
    while ((result = th_encode_flushheader(enc.get(), &comment, &packet)) > 0) {
        // Both fields are big-endian 32-bit values at bytes 22 and 26; the size test keeps the
        // writes inside the packet.
        if (first && brokenRate && packet.bytes >= FPS_NUMERATOR_OFFSET + 8) {
            PutBigEndian32(packet.packet + FPS_NUMERATOR_OFFSET, desc.fpsNumerator);
            PutBigEndian32(packet.packet + FPS_NUMERATOR_OFFSET + 4, desc.fpsDenominator);
        }
        ogg_stream_packetin(&stream.state, &packet);
        if (first) {
            while (ogg_stream_flush(&stream.state, &page))
                if (!WritePage(file.get(), page)) result = -100;
            first = false;
        }
    }
    th_comment_clear(&comment);
    if (result < 0) {
        std::fprintf(stderr, "clip: writing the headers failed\n");
        return false;
    }
    while (ogg_stream_flush(&stream.state, &page))
        if (!WritePage(file.get(), page)) return false;

    // Frames: flat planes of each colour, or the pictures.
    Planes frame{(desc.width + 15) & ~15, (desc.height + 15) & ~15, 0, 0, {}, {}, {}};
    frame.chromaWidth = desc.chroma == 444 ? frame.width : frame.width / 2;
    frame.chromaHeight = desc.chroma == 420 ? frame.height / 2 : frame.height;
    frame.luma.resize(static_cast<std::size_t>(frame.width * frame.height));
    frame.cb.resize(static_cast<std::size_t>(frame.chromaWidth * frame.chromaHeight));
    frame.cr.resize(frame.cb.size());
    th_ycbcr_buffer planes;
    // Each stride equals the plane width. The buffer points into the vectors, which are not
    // resized after this, so the pointers hold for every frame.
    planes[0] = {frame.width, frame.height, frame.width, frame.luma.data()};
    planes[1] = {frame.chromaWidth, frame.chromaHeight, frame.chromaWidth, frame.cb.data()};
    planes[2] = {frame.chromaWidth, frame.chromaHeight, frame.chromaWidth, frame.cr.data()};
    // Pictures take precedence when both lists are given. index / repeat picks the source: with
    // repeat 3 and two colours, frames 0-2 show the first colour and 3-5 the second.
    const std::size_t sources = desc.pictures.empty() ? desc.colors.size() : desc.pictures.size();
    const int frameCount = static_cast<int>(sources) * desc.repeat;
    for (int index = 0; index < frameCount; ++index) {
        const std::size_t source = static_cast<std::size_t>(index / desc.repeat);
        if (desc.pictures.empty())
            frame.Fill(desc.colors[source]);
        else
            frame.Fill(desc.pictures[source], desc.width, desc.height);
        if (th_encode_ycbcr_in(enc.get(), planes) != 0) {
            std::fprintf(stderr, "clip: the encoder refused frame %d\n", index);
            return false;
        }
        // Flagging the final frame lets the encoder end the stream. pageout writes only full
        // pages.
        const int last = index == frameCount - 1 ? 1 : 0;
        while (th_encode_packetout(enc.get(), last, &packet) > 0) {
            ogg_stream_packetin(&stream.state, &packet);
            while (ogg_stream_pageout(&stream.state, &page))
                if (!WritePage(file.get(), page)) return false;
        }
    }
    // The last flush writes the final partial page. The fflush result tells whether the buffered
    // bytes reached the file, which closes when `file` goes out of scope.
    while (ogg_stream_flush(&stream.state, &page))
        if (!WritePage(file.get(), page)) return false;
    return std::fflush(file.get()) == 0;
}
