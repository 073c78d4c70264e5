// Walks a zlib stream's deflate blocks and symbols by zlib's rules without writing the output: each Huffman code is
// built and checked as zlib builds it, each symbol decoded, and each copy's distance held against the output made so
// far and the window the header declares. Codes of up to FAST_BITS bits are found by one table look-up, longer ones
// by the canonical walk.

#include "DeflateWalk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int MAX_BITS = 15;
constexpr int FAST_BITS = 10;
constexpr int LITLEN_SYMBOLS = 288;
constexpr int DISTANCE_SYMBOLS = 32;
constexpr int END_OF_BLOCK = 256;

constexpr std::uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t DISTANCE_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t PRECODE_ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// How zlib judges a code's lengths: a code must fill its code space, except that a code of one length-1 codeword
// is let through (its other codeword is then invalid) and a code with no codeword at all (every use is invalid).
enum class Shape { Complete, Partial, Empty, Bad };

// A canonical Huffman code. The fast table maps the next FAST_BITS bits of the stream to (symbol + 1) << 4 | length
// for codewords that short; 0 there means a longer codeword or none.
class HuffmanCode {
public:
    Shape Build(const std::uint8_t *lengths, int count) {
        m_counts.fill(0);
        for (int s = 0; s < count; ++s) ++m_counts[lengths[s]];
        m_counts[0] = 0;
        int left = 1, longest = 0;
        for (int len = 1; len <= MAX_BITS; ++len) {
            left = 2 * left - m_counts[len];
            if (left < 0) return Shape::Bad; // over-subscribed
            if (m_counts[len]) longest = len;
        }
        std::array<std::uint16_t, MAX_BITS + 2> offsets{};
        for (int len = 1; len <= MAX_BITS; ++len) offsets[len + 1] = offsets[len] + m_counts[len];
        for (int s = 0; s < count; ++s)
            if (lengths[s]) m_sorted[offsets[lengths[s]]++] = static_cast<std::uint16_t>(s);
        m_fast.fill(0);
        // Canonical codes in order of length, then symbol; the stream holds each codeword's bits reversed.
        std::uint32_t code = 0;
        int index = 0;
        for (int len = 1; len <= std::min(longest, FAST_BITS); ++len, code <<= 1) {
            for (int n = 0; n < m_counts[len]; ++n, ++code, ++index) {
                std::uint32_t reversed = 0;
                for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
                const auto entry = static_cast<std::uint16_t>(((m_sorted[index] + 1) << 4) | len);
                for (std::uint32_t fill = reversed; fill < (1u << FAST_BITS); fill += 1u << len) m_fast[fill] = entry;
            }
        }
        if (longest == 0) return Shape::Empty;
        if (left == 0) return Shape::Complete;
        return longest == 1 ? Shape::Partial : Shape::Bad;
    }

    // The next symbol of `bits` (at least MAX_BITS valid bits), and the bits it takes; -1 for a pattern that is
    // no codeword.
    int Decode(std::uint64_t bits, int &length) const {
        const std::uint16_t entry = m_fast[bits & ((1u << FAST_BITS) - 1)];
        if (entry) [[likely]] {
            length = entry & 15;
            return (entry >> 4) - 1;
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= MAX_BITS; ++len) {
            code |= static_cast<int>((bits >> (len - 1)) & 1u);
            const int count = m_counts[len];
            if (code - first < count) {
                length = len;
                return m_sorted[index + code - first];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    std::array<std::uint16_t, MAX_BITS + 1> m_counts{};
    std::array<std::uint16_t, LITLEN_SYMBOLS> m_sorted{};
    std::array<std::uint16_t, 1u << FAST_BITS> m_fast{};
};

// The stream's bits, least significant first. Past the end it reads zeros and counts them as an overrun.
class BitReader {
public:
    BitReader(const unsigned char *data, std::size_t size) : m_begin(data), m_next(data), m_end(data + size) {}

    // At least 48 valid bits (zeros past the end).
    void Refill() {
        if (m_end - m_next >= 8) {
            // A whole word, of which the bytes that fit are taken (little-endian, as the bits are packed).
            std::uint64_t word;
            std::memcpy(&word, m_next, 8);
            m_bits |= word << m_count;
            m_next += (63 - m_count) >> 3;
            m_count |= 56;
            return;
        }
        while (m_count <= 56) {
            const std::uint64_t byte = m_next < m_end ? *m_next++ : (++m_overrun, 0u);
            m_bits |= byte << m_count;
            m_count += 8;
        }
    }
    std::uint64_t Peek() const { return m_bits; }
    void Drop(int n) {
        m_bits >>= n;
        m_count -= n;
    }
    std::uint32_t Take(int n) {
        const auto v = static_cast<std::uint32_t>(m_bits & ((std::uint64_t{1} << n) - 1));
        Drop(n);
        return v;
    }
    // Drops the bits up to the next byte boundary.
    void Align() { Drop(m_count % 8); }
    // Whether the bits taken so far all lay within the stream.
    bool Overran() const { return m_overrun * 8 > static_cast<std::size_t>(m_count); }
    // The bytes that the bits taken so far began in (when it has not overrun).
    std::size_t BytesUsed() const { return static_cast<std::size_t>(m_next - m_begin) - m_count / 8; }
    std::size_t Size() const { return static_cast<std::size_t>(m_end - m_begin); }

private:
    const unsigned char *m_begin;
    const unsigned char *m_next;
    const unsigned char *m_end;
    std::uint64_t m_bits = 0;
    int m_count = 0;
    std::size_t m_overrun = 0; // zero bytes read past the end
};

class Walk {
public:
    Walk(const unsigned char *data, std::size_t size, std::size_t maxOutput, std::size_t window)
        : m_in(data, size), m_maxOutput(maxOutput), m_window(window) {}

    bool Run() {
        bool last = false;
        while (!last) {
            m_in.Refill();
            last = m_in.Take(1) != 0;
            const std::uint32_t type = m_in.Take(2);
            bool ok = false;
            if (type == 0)
                ok = Stored();
            else if (type == 1)
                ok = Fixed();
            else if (type == 2)
                ok = Dynamic();
            if (!ok || m_in.Overran()) return false;
        }
        // zlib then reads the four bytes of the checksum.
        return m_in.Size() - m_in.BytesUsed() >= 4;
    }

private:
    bool Stored() {
        m_in.Align();
        m_in.Refill();
        const std::uint32_t length = m_in.Take(16), complement = m_in.Take(16);
        if ((length ^ 0xFFFFu) != complement) return false;
        for (std::uint32_t n = 0; n < length; ++n) {
            m_in.Refill();
            m_in.Drop(8);
            if (m_in.Overran()) return false; // (a long stored block past the end stops here, not at its length)
        }
        return Produce(length);
    }

    bool Fixed() {
        if (m_fixedBuilt) return Symbols(m_fixedLitlen, m_fixedDistance);
        std::array<std::uint8_t, LITLEN_SYMBOLS + DISTANCE_SYMBOLS> lengths{};
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.begin() + LITLEN_SYMBOLS, 8);
        std::fill(lengths.begin() + LITLEN_SYMBOLS, lengths.end(), 5);
        if (!m_fixedBuilt) {
            m_fixedLitlen.Build(lengths.data(), LITLEN_SYMBOLS);
            m_fixedDistance.Build(lengths.data() + LITLEN_SYMBOLS, DISTANCE_SYMBOLS);
            m_fixedBuilt = true;
        }
        return Symbols(m_fixedLitlen, m_fixedDistance);
    }

    bool Dynamic() {
        m_in.Refill();
        const int litlenCount = static_cast<int>(m_in.Take(5)) + 257;
        const int distanceCount = static_cast<int>(m_in.Take(5)) + 1;
        const int precodeCount = static_cast<int>(m_in.Take(4)) + 4;
        if (litlenCount > 286 || distanceCount > 30) return false;
        std::array<std::uint8_t, 19> precodeLengths{};
        for (int i = 0; i < precodeCount; ++i) {
            m_in.Refill(); // (a refill leaves at least 56 bits, and the precode may take 57)
            precodeLengths[PRECODE_ORDER[i]] = static_cast<std::uint8_t>(m_in.Take(3));
        }
        HuffmanCode precode;
        if (precode.Build(precodeLengths.data(), 19) != Shape::Complete) return false;

        std::array<std::uint8_t, LITLEN_SYMBOLS + DISTANCE_SYMBOLS> lengths{};
        const int total = litlenCount + distanceCount;
        for (int have = 0; have < total;) {
            m_in.Refill();
            int used = 0;
            const int symbol = precode.Decode(m_in.Peek(), used);
            m_in.Drop(used);
            if (symbol < 16) {
                lengths[have++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t value = 0;
            int repeat = 0;
            if (symbol == 16) {
                if (have == 0) return false;
                value = lengths[have - 1];
                repeat = 3 + static_cast<int>(m_in.Take(2));
            } else if (symbol == 17) {
                repeat = 3 + static_cast<int>(m_in.Take(3));
            } else {
                repeat = 11 + static_cast<int>(m_in.Take(7));
            }
            if (have + repeat > total) return false;
            std::fill_n(lengths.begin() + have, repeat, value);
            have += repeat;
        }
        if (m_in.Overran() || lengths[END_OF_BLOCK] == 0) return false;
        const Shape litlen = m_litlen.Build(lengths.data(), litlenCount);
        if (litlen == Shape::Bad) return false;
        // (A code for distances may be empty; a copy then has no valid distance.)
        if (m_distance.Build(lengths.data() + litlenCount, distanceCount) == Shape::Bad) return false;
        return Symbols(m_litlen, m_distance);
    }

    // The symbols of one block up to its end.
    bool Symbols(const HuffmanCode &litlen, const HuffmanCode &distances) {
        for (;;) {
            // After a refill, at least 56 bits: room for three codewords of literals, or for one copy.
            m_in.Refill();
            int used = 0;
            int symbol = litlen.Decode(m_in.Peek(), used);
            int literals = 0;
            for (; symbol >= 0 && symbol < END_OF_BLOCK && literals < 3; ++literals) {
                m_in.Drop(used);
                if (literals < 2) symbol = litlen.Decode(m_in.Peek(), used);
            }
            if (!Produce(static_cast<std::size_t>(literals))) return false;
            if (literals == 3) continue;
            if (symbol < 0) return false;
            m_in.Drop(used);
            if (symbol == END_OF_BLOCK) return true;
            if (symbol > 285) return false; // 286 and 287 have codewords only in fixed blocks, and no meaning
            m_in.Refill();                  // (literals may have gone before)
            const int lengthIndex = symbol - 257;
            const std::uint32_t length = LENGTH_BASE[lengthIndex] + m_in.Take(LENGTH_EXTRA[lengthIndex]);
            const int distanceSymbol = distances.Decode(m_in.Peek(), used);
            if (distanceSymbol < 0 || distanceSymbol > 29) return false;
            m_in.Drop(used);
            const std::uint32_t distance = DISTANCE_BASE[distanceSymbol] + m_in.Take(DISTANCE_EXTRA[distanceSymbol]);
            if (distance > std::min(m_made, m_window)) return false; // too far back
            if (!Produce(length)) return false;
            if (m_in.Overran()) return false;
        }
    }

    bool Produce(std::size_t bytes) {
        if (bytes > m_maxOutput - m_made) return false;
        m_made += bytes;
        return true;
    }

    BitReader m_in;
    HuffmanCode m_litlen, m_distance;           // the current dynamic block's
    HuffmanCode m_fixedLitlen, m_fixedDistance; // built at the first fixed block
    bool m_fixedBuilt = false;
    std::size_t m_made = 0;
    const std::size_t m_maxOutput;
    const std::size_t m_window;
};

} // namespace

namespace picture_file {

bool InflatesLikeZlib(const unsigned char *data, std::size_t size, std::size_t maxOutput) {
    if (!data || size < 2) return false;
    const unsigned method = data[0] & 15u, windowBits = (data[0] >> 4) + 8u;
    if (method != 8 || windowBits > 15 || ((data[0] << 8) | data[1]) % 31 != 0 || (data[1] & 0x20)) return false;
    return Walk(data + 2, size - 2, maxOutput, std::size_t{1} << windowBits).Run();
}

} // namespace picture_file
