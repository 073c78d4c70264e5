/*
 * Records each frame's drawing in one of two alternating Frame buffers, so the frame just ended
 * stays available to compare with the next. A caller runs Resize, then per frame BeginFrame, Add
 * for each operation, and one of EndFrame, EndFrameWhole or DropFrame. EndFrame compares the two
 * frames' operations by position and marks changed tiles in m_dirty. It then merges those tiles
 * into rectangles on coarser grids until they fit, falling back to the whole screen. m_dirty, the
 * coarse grids and m_rectangles are reused across frames and hold meaning only until the next
 * call.
 */
#include "ScreenDamage.h"

#include <algorithm>
#include <cstring>

namespace {

// An empty box is the identity, so folding boxes into a default (empty) bounds yields just their
// union.
DamageBox Union(const DamageBox& a, const DamageBox& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Widened before multiplying so a full-screen area cannot overflow int.
long long Area(const DamageBox& b) { return b.Empty() ? 0 : static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0); }

// Rectangles that cover more than this share of the screen are drawn as the whole screen: every rectangle draws
// again each operation that meets it, so many pieces of nearly everything cost more than one pass.
constexpr long long MOST_NUMERATOR = 3, MOST_DENOMINATOR = 4;

} // namespace

// clear() keeps the vectors' capacity, so steady frames record without reallocating.
void ScreenDamage::Frame::Clear() {
    ops.clear();
    for (auto& stream : bytes) stream.clear();
    boxes.clear();
}

void ScreenDamage::Resize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // Rounds up, e.g. width 100 gives (100+31)/32 = 4 columns; the last one reaches past the
    // screen, which later clipping accounts for.
    m_columns = (m_width + TILE - 1) / TILE;
    m_rows = (m_height + TILE - 1) / TILE;
    m_dirty.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), 0);
    m_lastValid = false;
}

void ScreenDamage::BeginFrame() {
    // Flipping first leaves the frame just ended as m_frames[1 - m_current] for comparison; the
    // frame from two ends ago is the one cleared.
    m_current = 1 - m_current;
    Current().Clear();
    m_recording = true;
}

DamageBox ScreenDamage::Clip(const DamageBox& box) const {
    return {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, m_width), std::min(box.y1, m_height)};
}

void ScreenDamage::Add(const DamageState& state, int stream, const void* items, std::size_t itemBytes,
                       std::size_t count, const DamageBox* boxes) {
    // Calls outside a frame or with a stream outside [0, STREAMS) are ignored.
    if (!m_recording || stream < 0 || stream >= STREAMS) return;
    Frame& frame = Current();
    Operation op;
    op.state = state;
    op.stream = stream;
    op.itemBytes = itemBytes;
    op.items = count;
    // Offsets are taken before appending, so they point at this operation's first box and byte.
    op.firstBox = frame.boxes.size();
    auto& bytes = frame.bytes[stream];
    op.firstByte = bytes.size();
    if (count > 0 && itemBytes > 0) {
        const auto* begin = static_cast<const std::uint8_t*>(items);
        // The bytes are copied, so the next frame compares against what was drawn even if the
        // caller reuses its buffer.
        bytes.insert(bytes.end(), begin, begin + count * itemBytes);
    }
    if (state.clear) {
        op.bounds = {0, 0, m_width, m_height};
        frame.boxes.push_back(op.bounds);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const DamageBox clipped = Clip(boxes[i]);
            // Off-screen boxes are stored as empty rather than skipped, keeping box k aligned with
            // item k; Union and Mark both ignore empty boxes.
            frame.boxes.push_back(clipped.Empty() ? DamageBox{} : clipped);
            op.bounds = Union(op.bounds, frame.boxes.back());
        }
    }
    frame.ops.push_back(op);
}

bool ScreenDamage::Uses(std::uint32_t texture, std::size_t first) const {
    if (!m_recording) return false;
    const auto& ops = Current().ops;
    if (first >= ops.size()) return false;
    return std::any_of(ops.begin() + static_cast<std::ptrdiff_t>(first), ops.end(),
                       [&](const Operation& op) { return op.state.texture == texture; });
}

std::size_t ScreenDamage::FrameBytes() const {
    std::size_t bytes = 0;
    for (const auto& stream : Current().bytes) bytes += stream.size();
    return bytes;
}

void ScreenDamage::Mark(const DamageBox& box) {
    if (box.Empty()) return;
    // x1 and y1 are exclusive, hence the -1: x0=40, x1=64 marks only column 1, while x1=70 marks
    // columns 1 and 2.
    const int c0 = box.x0 / TILE, c1 = (box.x1 - 1) / TILE;
    const int r0 = box.y0 / TILE, r1 = (box.y1 - 1) / TILE;
    for (int r = r0; r <= r1; ++r)
        std::fill_n(m_dirty.begin() + static_cast<std::ptrdiff_t>(r * m_columns + c0), c1 - c0 + 1, 1);
}

void ScreenDamage::MarkAll(const Frame& frame, const Operation& op) {
    if (op.state.clear) {
        Mark(op.bounds);
        return;
    }
    // Each primitive's own box, not the batch bounds, so the space between scattered primitives
    // stays clean.
    for (std::size_t i = 0; i < op.items; ++i) Mark(frame.boxes[op.firstBox + i]);
}

// Operations are paired by position. A pair differing in state or layout marks both the old boxes,
// whose pixels must go, and the new ones.
void ScreenDamage::Compare(const Frame& last, const Frame& now) {
    const std::size_t common = std::min(last.ops.size(), now.ops.size());
    for (std::size_t i = 0; i < common; ++i) {
        const Operation& a = last.ops[i];
        const Operation& b = now.ops[i];
        if (!(a.state == b.state) || a.stream != b.stream || a.itemBytes != b.itemBytes || a.items != b.items) {
            MarkAll(last, a);
            MarkAll(now, b);
            continue;
        }
        const std::uint8_t* pa = last.bytes[a.stream].data() + a.firstByte;
        const std::uint8_t* pb = now.bytes[b.stream].data() + b.firstByte;
        // One memcmp settles the common case of an unchanged batch; only a mismatch pays for the
        // per-item pass.
        if (a.items == 0 || std::memcmp(pa, pb, a.items * a.itemBytes) == 0) continue;
        for (std::size_t k = 0; k < a.items; ++k) {
            if (std::memcmp(pa + k * a.itemBytes, pb + k * b.itemBytes, a.itemBytes) == 0) continue;
            Mark(last.boxes[a.firstBox + k]);
            Mark(now.boxes[b.firstBox + k]);
        }
    }
    // Operations only one frame has are marked whole, e.g. last with 3 operations and now with 2
    // marks last's third.
    for (std::size_t i = common; i < last.ops.size(); ++i) MarkAll(last, last.ops[i]);
    for (std::size_t i = common; i < now.ops.size(); ++i) MarkAll(now, now.ops[i]);
}

// The runs of set tiles in each row of a grid of `side`-pixel tiles, a run joined with the one of the row above when
// they span the same columns. Linear in the tiles: the runs of a row, and those still open above, go left to right.
void ScreenDamage::CollectRuns(const std::vector<std::uint8_t>& tiles, int columns, int rows, int side) {
    m_rectangles.clear();
    m_open.clear();
    for (int r = 0; r < rows; ++r) {
        m_nowOpen.clear();
        const std::uint8_t* row = tiles.data() + static_cast<std::ptrdiff_t>(r) * columns;
        std::size_t above = 0;
        for (int c = 0; c < columns;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && row[c]) ++c;
            // Clipped at the right and bottom: with width 100 a run ending at column 4 stops at
            // 100, not 128.
            const DamageBox run{start * side, r * side, std::min(c * side, m_width),
                                std::min((r + 1) * side, m_height)};
            while (above < m_open.size() && m_rectangles[m_open[above]].x0 < run.x0) ++above;
            // Only a run spanning exactly the same columns extends the rectangle above, which
            // keeps every rectangle a true box.
            if (above < m_open.size() && m_rectangles[m_open[above]].x0 == run.x0 &&
                m_rectangles[m_open[above]].x1 == run.x1) {
                m_rectangles[m_open[above]].y1 = run.y1;
                m_nowOpen.push_back(m_open[above]);
            } else {
                m_nowOpen.push_back(m_rectangles.size());
                m_rectangles.push_back(run);
            }
        }
        // Rectangles not continued in this row drop out of the open list and are finished.
        m_open.swap(m_nowOpen);
    }
}

// The changed tiles as at most `maxBoxes` rectangles: their runs, and while those are too many, the runs on a grid
// of tiles twice as large each way (a large tile is changed when any of its four is). Each grid has a quarter of
// the tiles of the one before, so the whole costs at most 4/3 of the first; a grid of one tile gives one run.
void ScreenDamage::CollectRectangles(std::size_t maxBoxes) {
    const std::vector<std::uint8_t>* tiles = &m_dirty;
    int columns = m_columns, rows = m_rows, side = TILE;
    for (;;) {
        CollectRuns(*tiles, columns, rows, side);
        // A one-tile grid gives one run, so the loop always ends.
        if (m_rectangles.size() <= maxBoxes || (columns <= 1 && rows <= 1)) return;
        const int coarseColumns = (columns + 1) / 2, coarseRows = (rows + 1) / 2;
        // Alternates between two buffers, so the grid being read is never the one written.
        std::vector<std::uint8_t>& coarse = tiles == &m_coarse ? m_coarser : m_coarse;
        coarse.assign(static_cast<std::size_t>(coarseColumns) * static_cast<std::size_t>(coarseRows), 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                coarse[static_cast<std::size_t>(r / 2) * static_cast<std::size_t>(coarseColumns) +
                       static_cast<std::size_t>(c / 2)] |=
                    (*tiles)[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                             static_cast<std::size_t>(c)];
        tiles = &coarse;
        columns = coarseColumns;
        rows = coarseRows;
        side *= 2;
    }
}

// Cleared first, so every path returns this frame's list; outside a frame that list is empty.
const std::vector<DamageBox>& ScreenDamage::EndFrame(std::size_t maxBoxes) {
    m_rectangles.clear();
    if (!m_recording) return m_rectangles;
    m_recording = false;
    const Frame& now = Current();
    const Frame& last = m_frames[1 - m_current];
    const bool startsWithClear = !now.ops.empty() && now.ops.front().state.clear;
    // Also makes this frame the reference for the next. A zero-sized screen gets no rectangle.
    if (!m_lastValid || !startsWithClear) {
        m_lastValid = true;
        if (m_width > 0 && m_height > 0) m_rectangles.push_back({0, 0, m_width, m_height});
        return m_rectangles;
    }
    std::fill(m_dirty.begin(), m_dirty.end(), 0);
    Compare(last, now);
    // A limit of 0 is treated as 1.
    CollectRectangles(std::max<std::size_t>(maxBoxes, 1));
    long long area = 0;
    for (const DamageBox& box : m_rectangles) area += Area(box);
    // Each set tile lies in one run, so the sum is the area covered. On 1024x768 (786432 pixels)
    // anything above 589824 becomes the whole screen.
    if (area * MOST_DENOMINATOR > static_cast<long long>(m_width) * m_height * MOST_NUMERATOR)
        m_rectangles.assign(1, DamageBox{0, 0, m_width, m_height});
    return m_rectangles;
}

void ScreenDamage::EndFrameWhole() {
    if (!m_recording) return;
    m_recording = false;
    // The frame was drawn whole, so the next EndFrame may compare with it.
    m_lastValid = true;
}

void ScreenDamage::DropFrame() {
    m_recording = false;
    // The next EndFrame then draws whole, whatever its frame holds.
    m_lastValid = false;
}
