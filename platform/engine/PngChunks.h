#pragma once
// The one walk through a PNG file's chunks: what its header chunk claims, and whether every chunk up to the end chunk
// lies within the file, checked as the file's bytes come (all at once or piece by piece) and before a decoder sees
// them. A decoder handed a chunk that runs past the end waits for bytes that never come, and one handed a claimed
// size allocates it before it finds the data missing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace picture_file {

// Pictures past these sizes are refused. The screen is 1024 x 768: a picture of 4096 x 4096 pixels covers it more
// than twenty times over, more than any background, scrolling strip or sheet of frames a game draws at once, and
// takes 64 MB as a texture; a picture of a gigabyte is a damaged or hostile file. One side may be longer (a strip
// of 16384 x 1024), as long as the whole stays within the pixels.
constexpr std::uint32_t MAX_SIDE = 16384;
constexpr std::uint64_t MAX_PIXELS = std::uint64_t{4096} * 4096;

// The eight bytes every PNG file begins with.
inline constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The seven passes of an interlaced picture: the first column and row of each, and the steps between them.
struct PngPass {
    std::uint32_t x0, dx, y0, dy;
};
inline constexpr PngPass PNG_PASSES[7] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                         {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
// Columns (or rows) a pass has in a picture `size` pixels wide (or high).
constexpr std::uint32_t PassSteps(std::uint32_t size, std::uint32_t first, std::uint32_t step) {
    return size > first ? (size - first + step - 1) / step : 0;
}

// What a PNG's header chunk says.
struct PngHeader {
    std::uint32_t width = 0, height = 0;
    unsigned depth = 0, colourType = 0;
    bool interlaced = false;
    std::uint64_t inflatedBytes = 0; // the image data once inflated: filter bytes and pixel rows of every pass
};

// The file's first bytes that hold its signature and its header chunk whole.
constexpr std::size_t PNG_HEAD_BYTES = 33;

// The header of the `fileSize`-byte PNG whose first PNG_HEAD_BYTES bytes are `head`: false, with `why`, when the
// file does not begin with a whole header chunk, or when the header claims no valid pixel layout, a size outside
// 1 to MAX_SIDE on a side or past MAX_PIXELS, or more image data than a file of that size can inflate to.
bool ReadPngHeader(const unsigned char* head, std::uint64_t fileSize, PngHeader& header, std::string& why);

class PngChunkWalker {
public:
    explicit PngChunkWalker(std::uint64_t fileSize) : m_fileSize(fileSize) {}

    // Walks the file's next `count` bytes. False once the file is refused (Why says why). Bytes after the end
    // chunk are not looked at.
    bool Walk(const unsigned char* data, std::size_t count);
    // Once the whole file is walked: false, with Why, unless its end chunk came.
    bool Finish();
    bool Refused() const { return !m_why.empty(); }
    const std::string& Why() const { return m_why; }
    const PngHeader& Header() const { return m_header; }
    // Called with the image data chunks' contents as they are walked (their frames and checksums left out), for a
    // look at the compressed stream; none by default.
    using ImageDataSink = std::function<void(const unsigned char*, std::size_t)>;
    void SetImageDataSink(ImageDataSink sink) { m_sink = std::move(sink); }

private:
    bool Refuse(std::string why);
    // A chunk's frame (its length and type) is whole: false when its type is no four letters or it runs past the
    // end of the file.
    bool Frame();
    // The image data's run has ended (another chunk follows it, or the file ends).
    bool ImageDataEnded();

    std::uint64_t m_fileSize;
    std::uint64_t m_pos = 0;  // bytes walked
    std::uint64_t m_next = 0; // where the next chunk's frame begins, once the head is read
    unsigned char m_head[PNG_HEAD_BYTES] = {};
    unsigned char m_frame[8] = {};
    std::size_t m_frameFill = 0;
    PngHeader m_header;
    std::uint64_t m_imageData = 0; // bytes of image data chunks so far
    bool m_inImageData = false;
    bool m_imageDataChecked = false;
    bool m_ended = false;
    std::uint64_t m_dataEnd = 0; // where the contents of the chunk walked end (its checksum follows)
    bool m_chunkIsImageData = false;
    ImageDataSink m_sink;
    std::string m_why;
};

} // namespace picture_file
