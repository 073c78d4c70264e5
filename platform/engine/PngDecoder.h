#pragma once
// The one PNG decoder: libpng's progressive reader, handed a whole file at once or its bytes as they arrive, with
// one answer per file however its bytes come. The pixels are the colours the file stores: 16-bit samples reduced
// to their high byte, palettes, grey and a transparent colour expanded to B, G, R, A; no gamma, chromaticity,
// colour profile or significant-bits chunk changes them.
// Every chunk's CRC is checked; the zlib stream's Adler-32 of the inflated bytes is not (the chunks' CRCs cover the
// compressed bytes already), as web browsers do.
//
// One answer: the file's chunks are walked (PngChunkWalker) and handed to libpng in blocks that begin at fixed
// offsets of the file, whatever pieces the bytes came in. zlib decides whether a copy reaches past the window the
// stream's header declares by what it has made within the call at hand, so the calls must not depend on how the
// bytes arrived; and the walk of a block always comes before libpng sees it, so a refusal gives the same reason.
//
// No exception leaves a libpng callback (libpng's frames are C): the reasons are kept in fixed buffers.

#include "PngChunks.h"
#include "TextureData.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace picture_file {

class PngDecoder {
public:
    // Bytes handed to libpng at a time, at the file's offsets 0, BLOCK, 2 BLOCK, ...
    static constexpr std::size_t BLOCK = 64 * 1024;

    // A decoder for a PNG file of `fileSize` bytes.
    explicit PngDecoder(std::uint64_t fileSize);
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // The file's next `count` bytes. False once the file is refused (Finish then says why); more bytes are then
    // not looked at.
    bool Feed(const void* data, std::size_t count);
    // Once all the file's bytes are fed: its picture, or false with `why` (and `out` empty). `file`, the whole file
    // when the caller still has it: a refusal for image data that does not inflate then says what zlib found there
    // (libpng reports every such fault as a checksum mismatch).
    bool Finish(TextureData& out, std::string& why, const void* file = nullptr);

private:
    static constexpr std::size_t MESSAGE_BYTES = 256;

    static void OnInfo(png_structp png, png_infop info);
    static void OnRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass);
    static void OnEnd(png_structp png, png_infop info);
    static void OnError(png_structp png, png_const_charp message);
    static void OnWarning(png_structp png, png_const_charp message);

    // Walks and decodes one block (the lock-step of the chunk walk and libpng).
    bool Process(const unsigned char* block, std::size_t count);
    // libpng's part; it reports errors by a long jump back here.
    bool Push(unsigned char* block, std::size_t count);
    // Keeps the first reason to refuse the file (cut to fit); cannot throw.
    bool Refuse(const char* why, const char* detail = "") noexcept;

    std::uint64_t m_fileSize;
    std::uint64_t m_fed = 0;
    PngChunkWalker m_walker;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    std::unique_ptr<unsigned char[]> m_staged; // a block's bytes that came in pieces
    std::size_t m_stagedCount = 0;

    std::uint32_t m_width = 0, m_height = 0;
    bool m_interlaced = false;
    std::vector<std::uint32_t> m_pixels; // handed over whole by Finish
    std::uint64_t m_rows = 0, m_rowsExpected = 0; // rows libpng has handed over (of every pass), and of the image
    bool m_ended = false;                         // the end chunk came
    bool m_inflateFault = false;                  // zlib refused the image data
    char m_why[MESSAGE_BYTES] = {};               // the first reason to refuse the file; empty: none yet
    char m_warning[MESSAGE_BYTES] = {};           // libpng's last warning
};

// A whole PNG file through the decoder. False, with `why` when given, for a file it refuses.
bool DecodePng(const void* data, std::size_t size, TextureData& out, std::string* why = nullptr);

} // namespace picture_file
