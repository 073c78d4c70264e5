#pragma once
// Decodes an Ogg/Theora video held whole in memory: Ogg pages are fed to the sync layer in 4096-byte pieces,
// Theora packets are decoded up to a clock, and the frame at or after the clock is converted to 32-bit pixels in
// an engine texture. The sound track, if any, is ignored.

#include "platform/engine/Engine.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <string>
#include <vector>

class VideoDecoder {
public:
    // Takes a copy of the file's bytes (empty when the file could not be loaded).
    explicit VideoDecoder(std::vector<std::uint8_t> bytes);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Finds the Theora stream and reads its three headers. On failure the decoder is inactive and `error` (when
    // given) says why.
    bool ReadHeaders(std::string* error = nullptr);
    // Decodes up to `clock` (seconds since the start) and converts the frame reached into `texture`.
    // False once the decoder is inactive.
    bool Decode(float clock, HTEXTURE texture);

    // True until the data is used up or the headers failed.
    bool IsActive() const { return m_active; }
    int GetPictureWidth() const { return static_cast<int>(m_info.pic_width); }
    int GetPictureHeight() const { return static_cast<int>(m_info.pic_height); }
    // Only 4:2:0 pictures are converted into the texture; other chroma layouts decode but leave it unchanged.
    bool IsPictureConvertible() const { return m_info.pixel_fmt == TH_PF_420; }
    // Time in seconds of the last decoded frame (the end of its presentation).
    double GetFrameTime() const { return m_frameTime; }
    int GetDecodedFrames() const { return m_decodedFrames; }
    int GetDroppedFrames() const { return m_droppedFrames; }
    int GetPostProcessingLevel() const { return m_ppLevel; }
    int GetPostProcessingMaximum() const { return m_ppLevelMax; }

    // One Y'CbCr sample as a 32-bit pixel whose bytes are B, G, R, 255 (integer BT.601 studio range).
    static std::uint32_t YCbCrToPixel(int y, int cb, int cr);

private:
    bool PageOut();
    bool ReadPage();
    bool NextPacket();
    bool Fail(std::string* error, const char* why);
    void AdjustPostProcessing(float clock, bool framesDropped);
    void ConvertFrame(HTEXTURE texture);

    EngineRef m_engine;
    std::vector<std::uint8_t> m_bytes;
    bool m_active = true;
    std::size_t m_readOffset = 0;

    ogg_sync_state m_sync{};
    ogg_page m_page{};
    ogg_packet m_packet{};
    ogg_stream_state m_stream{};
    bool m_haveStream = false;
    int m_headerPackets = 0;

    th_info m_info{};
    th_comment m_comment{};
    th_dec_ctx* m_decoder = nullptr;
    th_setup_info* m_setup = nullptr;
    std::uint32_t m_ppThreshold = 0; // one frame's duration in milliseconds
    double m_frameTime = 0.0;
    int m_ppLevel = 0;
    int m_ppLevelMax = 0;
    int m_ppChange = 0; // -1, 0 or +1, applied before the next packet
    int m_decodedFrames = 0;
    int m_droppedFrames = 0;
};
