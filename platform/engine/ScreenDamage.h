#pragma once
// What a frame's drawing on the screen changed since the frame before.
//
// Each frame's screen drawing is recorded as a list of operations: a clear, or a batch (its drawing state and its
// primitives' bytes, each primitive with the box of pixels it can touch). Comparing the list with the last
// frame's gives the screen's tiles whose pixels may differ: the boxes, old and new, of every primitive that
// differs in its bytes or in its batch's state, and of every operation one list has and the other has not.
// Drawing the frame only inside those tiles gives the same pixels as drawing it whole when the frame starts with a
// clear (no pixel then depends on the frame before); a frame that does not is drawn whole. The changed tiles are
// given as a few rectangles, found on the tile grid in time linear in the number of tiles.
//
// Knows nothing of OpenGL: the renderer gives the state and bytes and draws from the recorded list.

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels [x0, x1) x [y0, y1), rows counted from the top.
struct DamageBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool Meets(const DamageBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Everything besides the primitives that decides an operation's pixels.
struct DamageState {
    std::uint32_t kind = 0;     // the renderer's meaning (a clear, quads, points, lines ...)
    std::uint32_t texture = 0;  // the texture drawn with
    std::uint64_t version = 0;  // its contents' version
    std::uint32_t mode = 0;     // blend mode, filter and the like, as the renderer packs them
    std::uint32_t color = 0;    // a clear's colour
    bool clear = false;         // clears the whole screen
    bool operator==(const DamageState&) const = default;
};

class ScreenDamage {
public:
    // The primitives' bytes go to one of these arrays, so each holds items of one layout.
    static constexpr int STREAMS = 2;
    static constexpr int TILE = 32;      // the side of a tile of pixels

    struct Operation {
        DamageState state;
        int stream = 0;
        std::size_t firstByte = 0;  // in its stream
        std::size_t itemBytes = 0;  // bytes of one primitive
        std::size_t items = 0;
        std::size_t firstBox = 0;   // the primitives' boxes
        DamageBox bounds;           // of all its primitives
    };

    // A screen of this size; the next frame is drawn whole.
    void Resize(int width, int height);
    // The screen no longer shows the last list drawn: the next frame is drawn whole.
    void Invalidate() { m_lastValid = false; }

    // Starts recording a frame (a frame being recorded is dropped).
    void BeginFrame();
    bool Recording() const { return m_recording; }
    // Adds an operation of `count` primitives of `itemBytes` bytes each, from `items`, with their boxes (clipped
    // to the screen here). A clear has no primitives: its box is the whole screen.
    void Add(const DamageState& state, int stream, const void* items, std::size_t itemBytes, std::size_t count,
             const DamageBox* boxes);
    // Whether an operation recorded in this frame, from operation `first` on, draws with `texture`.
    bool Uses(std::uint32_t texture, std::size_t first = 0) const;
    // Ends the frame: at most `maxBoxes` rectangles to draw it in (none when nothing changed; the whole screen
    // when it must be drawn whole, or when the rectangles would cover most of it). The frame's list becomes the
    // last frame's and stays readable until the next BeginFrame.
    const std::vector<DamageBox>& EndFrame(std::size_t maxBoxes);
    // Ends the frame without comparing it: it is drawn whole, so the screen shows exactly its list.
    void EndFrameWhole();
    // Ends the frame without its being drawn: the screen no longer matches a list, and the next frame is drawn
    // whole. Its list stays readable until the next BeginFrame.
    void DropFrame();
    // Bytes of primitives the current (or just ended) frame holds.
    std::size_t FrameBytes() const;

    // The list of the frame being recorded, or of the frame just ended.
    const std::vector<Operation>& Operations() const { return Current().ops; }
    const std::uint8_t* Bytes(int stream) const { return Current().bytes[stream].data(); }
    std::size_t ByteCount(int stream) const { return Current().bytes[stream].size(); }

private:
    struct Frame {
        std::vector<Operation> ops;
        std::vector<std::uint8_t> bytes[STREAMS];
        std::vector<DamageBox> boxes;
        void Clear();
    };
    const Frame& Current() const { return m_frames[m_current]; }
    Frame& Current() { return m_frames[m_current]; }
    DamageBox Clip(const DamageBox& box) const;
    void Mark(const DamageBox& box);
    void MarkAll(const Frame& frame, const Operation& op);
    void Compare(const Frame& last, const Frame& now);
    void CollectRectangles(std::size_t maxBoxes);
    void CollectRuns(const std::vector<std::uint8_t>& tiles, int columns, int rows, int side);

    Frame m_frames[2];
    int m_current = 0;
    bool m_recording = false;
    bool m_lastValid = false;
    int m_width = 0, m_height = 0;
    int m_columns = 0, m_rows = 0;
    std::vector<std::uint8_t> m_dirty; // per tile
    std::vector<std::uint8_t> m_coarse, m_coarser; // the dirty tiles on coarser grids
    std::vector<DamageBox> m_rectangles;
    std::vector<std::size_t> m_open, m_nowOpen; // rectangles of CollectRuns reaching the row above, this row
};
