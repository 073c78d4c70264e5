#include "ScreenDamage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

DamageBox Union(const DamageBox& a, const DamageBox& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

long long Area(const DamageBox& b) { return b.Empty() ? 0 : static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0); }

// Merges rectangles two at a time, the pair whose union covers the fewest pixels beyond the two first, until at
// most `most` are left.
void MergeDownTo(std::vector<DamageBox>& boxes, std::size_t most) {
    while (boxes.size() > most) {
        std::size_t bestA = 0, bestB = 1;
        long long bestCost = std::numeric_limits<long long>::max();
        for (std::size_t a = 0; a < boxes.size(); ++a)
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                const long long cost = Area(Union(boxes[a], boxes[b])) - Area(boxes[a]) - Area(boxes[b]);
                if (cost < bestCost) {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        boxes[bestA] = Union(boxes[bestA], boxes[bestB]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

} // namespace

void ScreenDamage::Frame::Clear() {
    ops.clear();
    for (auto& stream : bytes) stream.clear();
    boxes.clear();
}

void ScreenDamage::Resize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_columns = (m_width + TILE - 1) / TILE;
    m_rows = (m_height + TILE - 1) / TILE;
    m_dirty.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), 0);
    m_lastValid = false;
}

void ScreenDamage::BeginFrame() {
    m_current = 1 - m_current;
    Current().Clear();
    m_recording = true;
}

DamageBox ScreenDamage::Clip(const DamageBox& box) const {
    return {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, m_width), std::min(box.y1, m_height)};
}

void ScreenDamage::Add(const DamageState& state, int stream, const void* items, std::size_t itemBytes,
                       std::size_t count, const DamageBox* boxes) {
    if (!m_recording || stream < 0 || stream >= STREAMS) return;
    Frame& frame = Current();
    Operation op;
    op.state = state;
    op.stream = stream;
    op.itemBytes = itemBytes;
    op.items = count;
    op.firstBox = frame.boxes.size();
    auto& bytes = frame.bytes[stream];
    op.firstByte = bytes.size();
    if (count > 0 && itemBytes > 0) {
        const auto* begin = static_cast<const std::uint8_t*>(items);
        bytes.insert(bytes.end(), begin, begin + count * itemBytes);
    }
    if (state.clear) {
        op.bounds = {0, 0, m_width, m_height};
        frame.boxes.push_back(op.bounds);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const DamageBox clipped = Clip(boxes[i]);
            frame.boxes.push_back(clipped.Empty() ? DamageBox{} : clipped);
            op.bounds = Union(op.bounds, frame.boxes.back());
        }
    }
    frame.ops.push_back(op);
}

bool ScreenDamage::Uses(std::uint32_t texture) const {
    if (!m_recording) return false;
    const auto& ops = Current().ops;
    return std::any_of(ops.begin(), ops.end(), [&](const Operation& op) { return op.state.texture == texture; });
}

void ScreenDamage::Mark(const DamageBox& box) {
    if (box.Empty()) return;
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
    for (std::size_t i = 0; i < op.items; ++i) Mark(frame.boxes[op.firstBox + i]);
}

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
        if (a.items == 0 || std::memcmp(pa, pb, a.items * a.itemBytes) == 0) continue;
        for (std::size_t k = 0; k < a.items; ++k) {
            if (std::memcmp(pa + k * a.itemBytes, pb + k * b.itemBytes, a.itemBytes) == 0) continue;
            Mark(last.boxes[a.firstBox + k]);
            Mark(now.boxes[b.firstBox + k]);
        }
    }
    for (std::size_t i = common; i < last.ops.size(); ++i) MarkAll(last, last.ops[i]);
    for (std::size_t i = common; i < now.ops.size(); ++i) MarkAll(now, now.ops[i]);
}

// Runs of dirty tiles in each row, joined with the run of the row above when they span the same columns, then
// merged down to `maxBoxes` rectangles.
void ScreenDamage::CollectRectangles(std::size_t maxBoxes) {
    std::vector<DamageBox> boxes;
    std::vector<std::size_t> open; // rectangles ending at the row above
    for (int r = 0; r < m_rows; ++r) {
        std::vector<std::size_t> nowOpen;
        const std::uint8_t* row = m_dirty.data() + static_cast<std::ptrdiff_t>(r * m_columns);
        for (int c = 0; c < m_columns;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < m_columns && row[c]) ++c;
            const DamageBox run{start * TILE, r * TILE, std::min(c * TILE, m_width), std::min((r + 1) * TILE, m_height)};
            auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return boxes[i].x0 == run.x0 && boxes[i].x1 == run.x1;
            });
            if (above != open.end()) {
                boxes[*above].y1 = run.y1;
                nowOpen.push_back(*above);
            } else {
                nowOpen.push_back(boxes.size());
                boxes.push_back(run);
            }
        }
        open.swap(nowOpen);
    }
    // A scattered damage is first made one rectangle per row (bounded by the rows), then merged.
    constexpr std::size_t MAX_RUNS = 256;
    if (boxes.size() > MAX_RUNS) {
        std::vector<DamageBox> rows;
        for (const DamageBox& box : boxes) {
            auto same = std::find_if(rows.begin(), rows.end(), [&](const DamageBox& r) { return r.y0 == box.y0; });
            if (same == rows.end())
                rows.push_back(box);
            else
                *same = Union(*same, box);
        }
        boxes.swap(rows);
    }
    MergeDownTo(boxes, std::max<std::size_t>(maxBoxes, 1));
    m_rectangles = std::move(boxes);
}

const std::vector<DamageBox>& ScreenDamage::EndFrame(std::size_t maxBoxes) {
    m_rectangles.clear();
    if (!m_recording) return m_rectangles;
    m_recording = false;
    const Frame& now = Current();
    const Frame& last = m_frames[1 - m_current];
    const bool startsWithClear = !now.ops.empty() && now.ops.front().state.clear;
    if (!m_lastValid || !startsWithClear) {
        m_lastValid = true;
        if (m_width > 0 && m_height > 0) m_rectangles.push_back({0, 0, m_width, m_height});
        return m_rectangles;
    }
    std::fill(m_dirty.begin(), m_dirty.end(), 0);
    Compare(last, now);
    CollectRectangles(maxBoxes);
    return m_rectangles;
}
