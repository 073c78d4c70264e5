// The walk through a zlib stream takes exactly the streams that zlib inflates (the checksum aside), but for copies
// past the window the header declares, which zlib refuses or not by how its caller hands it room for the output
// (libpng's rows refuse them) and the walk refuses always: hand-made streams in each corner where libdeflate is more
// lenient, ordinary streams of every kind of block, and random damage to them.

#include "platform/engine/DeflateWalk.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Bits least significant first, as deflate packs them; Huffman codewords go most significant bit first.
class BitWriter {
public:
    // Writes the low `bits` bits of `value`, least significant first; Put(2, 2) writes 0 then 1.
    void Put(std::uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) Bit((value >> i) & 1u);
    }
    // Writes a Huffman codeword from its top bit down, as deflate stores codewords.
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    std::string Bytes() const { return m_bytes; }

private:
    // Starts a new zero byte every 8 bits and ORs the bit into place `m_count % 8`.
    void Bit(std::uint32_t bit) {
        if (m_count % 8 == 0) m_bytes.push_back('\0');
        m_bytes.back() = static_cast<char>(m_bytes.back() | (bit << (m_count % 8)));
        ++m_count;
    }
    std::string m_bytes;
    int m_count = 0;
};

// The canonical codewords of a code's lengths.
std::vector<std::uint32_t> Canonical(const std::vector<int>& lengths) {
    int counts[16] = {};
    for (int l : lengths) ++counts[l];
    // Unused symbols have length 0 and must not push the codewords of used lengths along.
    counts[0] = 0;
    std::uint32_t next[16] = {}, code = 0;
    for (int len = 1; len < 16; ++len) next[len] = code = (code + counts[len - 1]) << 1;
    std::vector<std::uint32_t> codes(lengths.size());
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// A fixed-code symbol.
void Fixed(BitWriter& w, int symbol) {
    // Deflate's fixed code: for example, 'a' (97) is 0x30 + 97 in 8 bits, and symbol 257 is 1 in 7
    // bits.
    if (symbol < 144) w.Code(0x30 + symbol, 8);
    else if (symbol < 256) w.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280) w.Code(symbol - 256, 7);
    else w.Code(0xC0 + symbol - 280, 8);
}

// A dynamic block's header for these code lengths; the precode gives each of the lengths 0 to 15 four bits, or
// `precodeLengths` when given.
void DynamicHeader(BitWriter& w, bool last, const std::vector<int>& litlen, const std::vector<int>& distance,
                   std::vector<int> precodeLengths = {}) {
    w.Put(last, 1);
    w.Put(2, 2);
    // The header stores the counts less 257 and less 1 in 5 bits each, so 287 literal-length or 31
    // distance codes still fit the field.
    w.Put(static_cast<std::uint32_t>(litlen.size() - 257), 5);
    w.Put(static_cast<std::uint32_t>(distance.size() - 1), 5);
    // 15 means all 19 precode lengths follow.
    w.Put(15, 4);
    // Sixteen symbols of length 4 form a complete code. The repeat symbols 16 to 18 get no
    // codeword, so every length is sent as its own codeword.
    if (precodeLengths.empty()) precodeLengths.assign(19, 0), std::fill_n(precodeLengths.begin(), 16, 4);
    // The order in which deflate stores the precode lengths.
    const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int symbol : order) w.Put(static_cast<std::uint32_t>(precodeLengths[symbol]), 3);
    const std::vector<std::uint32_t> precode = Canonical(precodeLengths);
    // All literal-length lengths, then all distance lengths, each as one precode codeword.
    for (const auto* lengths : {&litlen, &distance})
        for (int l : *lengths) w.Code(precode[l], precodeLengths[l]);
}

std::string Zlib(const std::string& deflate, int windowBits = 15) {
    // CINFO is the window size less 8, and method 8 is deflate. For windowBits 15, CMF is 0x78;
    // 0x78 × 256 leaves 30 mod 31, so FLG is 1 and the pair divides by 31. The four zero bytes
    // stand in the checksum slot, which neither side checks.
    const int cmf = ((windowBits - 8) << 4) | 8;
    const int flg = 31 - (cmf * 256) % 31;
    return std::string{static_cast<char>(cmf), static_cast<char>(flg)} + deflate + std::string(4, '\0');
}

// What either may make at most.
constexpr std::size_t MAX_OUTPUT = std::size_t{1} << 20;

// zlib's verdict as libpng asks for it: the window from the header, the checksum not checked.
bool ZlibInflates(const std::string& stream) {
    z_stream z{};
    // A windowBits of 0 makes zlib take the window from the stream's own header.
    if (inflateInit2(&z, 0) != Z_OK) return false;
    // Turns off the Adler-32 check, so the zero trailer from Zlib passes.
    inflateValidate(&z, 0);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    // The 64 KiB buffer is reused every round; only the totals matter.
    std::vector<unsigned char> out(1 << 16);
    int result = Z_OK;
    while (result == Z_OK && z.total_out <= MAX_OUTPUT) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        result = inflate(&z, Z_NO_FLUSH);
        // Out of input without an end means the stream was cut short. Stopping here keeps result
        // off Z_STREAM_END.
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    // Output above the cap counts as refused, as it does for the walk.
    return result == Z_STREAM_END && z.total_out <= MAX_OUTPUT;
}

bool Walks(const std::string& stream) {
    return picture_file::InflatesLikeZlib(reinterpret_cast<const unsigned char*>(stream.data()), stream.size(),
                                         MAX_OUTPUT);
}

// A stored block of `n` bytes.
void Stored(BitWriter& w, std::size_t n, bool last = false) {
    // Writes the final bit and block type 0.
    w.Put(last, 1);
    w.Put(0, 2);
    // A stored block's lengths start on a byte boundary. Copying the written bytes whole into a
    // fresh writer pads the header bits with zeros up to that boundary.
    std::string bytes = w.Bytes(); // the block's lengths start at the next byte
    BitWriter aligned;
    for (char c : bytes) aligned.Put(static_cast<unsigned char>(c), 8);
    aligned.Put(static_cast<std::uint32_t>(n), 16);
    // NLEN is the one's complement of LEN; for n = 10 it is 0xFFF5.
    aligned.Put(static_cast<std::uint32_t>(~n & 0xFFFF), 16);
    // The contents are the bytes 0, 1, 2 and so on, wrapping at 256.
    for (std::size_t i = 0; i < n; ++i) aligned.Put(i & 0xFF, 8);
    w = aligned;
}

// A literal-length code of literal 0 (1 bit), end of block and length 3 (2 bits each); distances 1 and 2.
const std::vector<int> LITLEN = [] {
    // 258 entries make symbol 257 the last. With lengths 1, 2 and 2 the code is complete: 1/2 +
    // 1/4 + 1/4.
    std::vector<int> l(258, 0);
    l[0] = 1;
    l[256] = l[257] = 2;
    return l;
}();

TEST(DeflateWalkTest, TakesWhatZlibTakesInEveryCornerWhereLibdeflateIsLenient) {
    struct Case {
        const char* name;
        std::function<std::string()> make;
        bool inflates;
        // Left empty, the walk is expected to match the inflate verdict.
        std::optional<bool> walks = std::nullopt; // where it differs
    } const cases[] = {
        {"a fixed block with literals and a copy",
         [] {
             BitWriter w;
             // Final fixed block: 'a', 'b', length 3 (symbol 257) at distance 2 (fixed distance
             // code 1 in 5 bits), then the end, giving "ababa".
             w.Put(1, 1), w.Put(1, 2), Fixed(w, 'a'), Fixed(w, 'b'), Fixed(w, 257), w.Code(1, 5), Fixed(w, 256);
             return Zlib(w.Bytes());
         },
         true},
        {"length symbol 286 in a fixed block",
         [] {
             BitWriter w;
             // Symbol 286 lies in the fixed code but is not a valid length.
             w.Put(1, 1), w.Put(1, 2), Fixed(w, 'a'), Fixed(w, 286), w.Code(0, 5), Fixed(w, 256);
             return Zlib(w.Bytes());
         },
         false},
        {"distance symbol 30 past 32 KB of output",
         [] {
             BitWriter w;
             Stored(w, 40000);
             // Distance codes 30 and 31 exist in the fixed code but stand for no distance.
             w.Put(1, 1), w.Put(1, 2), Fixed(w, 257), w.Code(30, 5), w.Put(0, 14), Fixed(w, 256);
             return Zlib(w.Bytes());
         },
         false},
        {"the farthest copy a 32 KB window allows",
         [] {
             BitWriter w;
             Stored(w, 40000);
             // Distance code 29 has base 24577 and 13 extra bits; with 8191 the copy reaches back
             // 32768 bytes, which the 40000 stored bytes cover.
             w.Put(1, 1), w.Put(1, 2), Fixed(w, 257), w.Code(29, 5), w.Put(8191, 13), Fixed(w, 256);
             return Zlib(w.Bytes());
         },
         true},
        {"a copy past a 256-byte window",
         [] {
             BitWriter w;
             Stored(w, 400);
             // Distance code 16 has base 257. With windowBits 8 the header declares a 256-byte
             // window, which zlib here lets the copy pass and the walk does not.
             w.Put(1, 1), w.Put(1, 2), Fixed(w, 257), w.Code(16, 5), w.Put(0, 7), Fixed(w, 256); // distance 257
             return Zlib(w.Bytes(), 8);
         },
         true, false},
        {"a copy within a 256-byte window",
         [] {
             BitWriter w;
             Stored(w, 400);
             // Distance code 15 has base 193; 193 + 63 gives the 256 the window allows.
             w.Put(1, 1), w.Put(1, 2), Fixed(w, 257), w.Code(15, 5), w.Put(63, 6), Fixed(w, 256); // distance 256
             return Zlib(w.Bytes(), 8);
         },
         true},
        {"a copy before the start",
         [] {
             BitWriter w;
             // A copy at distance 2 after only one byte of output.
             w.Put(1, 1), w.Put(1, 2), Fixed(w, 'a'), Fixed(w, 257), w.Code(1, 5), Fixed(w, 256);
             return Zlib(w.Bytes());
         },
         false},
        {"a dynamic block", [] {
             BitWriter w;
             DynamicHeader(w, true, LITLEN, {1, 1});
             // Literal 0, length 3, distance code 0 (distance 1), then the end of block: four zero
             // bytes.
             w.Code(0, 1), w.Code(3, 2), w.Code(0, 1), w.Code(2, 2);
             return Zlib(w.Bytes());
         }, true},
        {"287 literal-length codes",
         [] {
             std::vector<int> litlen = LITLEN;
             // 287 is beyond the 286 literal-length codes deflate permits.
             litlen.resize(287, 0);
             BitWriter w;
             DynamicHeader(w, true, litlen, {1, 1});
             w.Code(0, 1), w.Code(2, 2);
             return Zlib(w.Bytes());
         },
         false},
        {"31 distance codes",
         [] {
             std::vector<int> distance(31, 0);
             distance[0] = distance[1] = 1;
             BitWriter w;
             DynamicHeader(w, true, LITLEN, distance);
             w.Code(0, 1), w.Code(2, 2);
             return Zlib(w.Bytes());
         },
         false},
        {"a copy with no distance code",
         [] {
             BitWriter w;
             // One distance length of 0 means no distance codes at all.
             DynamicHeader(w, true, LITLEN, {0});
             w.Code(0, 1), w.Code(3, 2), w.Code(0, 1), w.Code(2, 2);
             return Zlib(w.Bytes());
         },
         false},
        {"literals only with no distance code", [] {
             BitWriter w;
             DynamicHeader(w, true, LITLEN, {0});
             // Two literals and the end: a block without copies needs no distance code.
             w.Code(0, 1), w.Code(0, 1), w.Code(2, 2);
             return Zlib(w.Bytes());
         }, true},
        {"the one distance codeword of a one-word code", [] {
             BitWriter w;
             DynamicHeader(w, true, LITLEN, {1});
             // A one-word code of length 1 has codeword 0 only, and that codeword is used here.
             w.Code(0, 1), w.Code(3, 2), w.Code(0, 1), w.Code(2, 2);
             return Zlib(w.Bytes());
         }, true},
        {"the missing codeword of a one-word distance code",
         [] {
             BitWriter w;
             DynamicHeader(w, true, LITLEN, {1});
             // The bit 1 after the length is the codeword that the one-word code lacks.
             w.Code(0, 1), w.Code(3, 2), w.Code(1, 1), w.Code(2, 2);
             return Zlib(w.Bytes());
         },
         false},
        {"an incomplete literal-length code",
         [] {
             std::vector<int> litlen = LITLEN;
             // Dropping symbol 257 leaves 1/2 + 1/4 of the code space used.
             litlen[257] = 0;
             BitWriter w;
             DynamicHeader(w, true, litlen, {1, 1});
             w.Code(0, 1), w.Code(2, 2);
             return Zlib(w.Bytes());
         },
         false},
        {"an incomplete precode",
         [] {
             std::vector<int> precode(19, 0);
             // Three codewords of length 2 fill 3/4 of the code space.
             std::fill_n(precode.begin(), 3, 2); // lengths 0, 1 and 2 only
             BitWriter w;
             DynamicHeader(w, true, LITLEN, {1, 1}, precode);
             w.Code(0, 1), w.Code(2, 2);
             return Zlib(w.Bytes());
         },
         false},
        {"no end-of-block code",
         [] {
             std::vector<int> litlen(258, 0);
             // Literal 0 and symbol 257 fill the code, so no codeword is left for the end of
             // block.
             litlen[0] = litlen[257] = 1;
             BitWriter w;
             DynamicHeader(w, true, litlen, {1, 1});
             w.Code(0, 1);
             return Zlib(w.Bytes());
         },
         false},
        {"a stored block whose lengths disagree",
         [] {
             BitWriter w;
             Stored(w, 10, true);
             std::string bytes = w.Bytes();
             // Byte 0 holds the padded header and bytes 1 and 2 hold LEN, so byte 3 is the low
             // byte of NLEN.
             bytes[3] ^= 1;
             return Zlib(bytes);
         },
         false},
        {"block type 3", [] {
             BitWriter w;
             // Block type 3 is reserved in deflate.
             w.Put(1, 1), w.Put(3, 2), w.Put(0, 16);
             return Zlib(w.Bytes());
         }, false},
        {"a stream cut short", [] {
             BitWriter w;
             Stored(w, 100, true);
             // Keeps 50 deflate bytes of a block that promises 100, plus the 2 header bytes and no
             // trailer.
             return Zlib(w.Bytes().substr(0, 50)).substr(0, 52);
         }, false},
        {"a preset dictionary", [] {
             // 0x03 0x00 is an empty final fixed block: the bits 1, 1, 0, then the 7-bit end code.
             std::string s = Zlib(std::string("\x03\x00", 2));
             // Sets FDICT (0x20) and recomputes the check bits for CMF 0x78. No dictionary is
             // supplied, so both refuse.
             s[1] = static_cast<char>(0x20 | (31 - ((0x78 * 256 + 0x20) % 31)));
             return s;
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stream = c.make();
        EXPECT_EQ(ZlibInflates(stream), c.inflates) << "the case itself";
        EXPECT_EQ(Walks(stream), c.walks.value_or(c.inflates));
    }
}

TEST(DeflateWalkTest, AgreesWithZlibOnOrdinaryAndDamagedStreams) {
    // A fixed seed keeps the text and the damage the same on every run.
    std::mt19937 random(7);
    std::string text;
    // A 13-letter cycle gives the compressor long copies, and every seventh byte is random, which
    // forces literals.
    for (int i = 0; i < 20000; ++i) text.push_back(static_cast<char>(i % 7 == 0 ? random() % 256 : 'a' + i % 13));
    int agreed = 0, taken = 0;
    // Level 0 yields stored blocks, Z_HUFFMAN_ONLY no copies, Z_FIXED fixed blocks and Z_RLE
    // distance-1 copies only. Together they cover every kind of block.
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE, Z_FILTERED}) {
        for (int level : {0, 1, 9}) {
            for (int windowBits : {9, 15}) {
                z_stream z{};
                ASSERT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
                std::string stream(deflateBound(&z, text.size()), '\0');
                z.next_in = reinterpret_cast<Bytef*>(text.data());
                z.avail_in = static_cast<uInt>(text.size());
                z.next_out = reinterpret_cast<Bytef*>(stream.data());
                z.avail_out = static_cast<uInt>(stream.size());
                ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
                stream.resize(z.total_out);
                deflateEnd(&z);
                ASSERT_TRUE(ZlibInflates(stream));
                EXPECT_TRUE(Walks(stream)) << strategy << " " << level << " " << windowBits;
                // Damage: a few bits flipped anywhere but in the checksum.
                for (int round = 0; round < 30; ++round) {
                    std::string damaged = stream;
                    for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips)
                        damaged[random() % (damaged.size() - 4)] ^= static_cast<char>(1u << (random() % 8));
                    const bool zlib = ZlibInflates(damaged);
                    const bool walks = Walks(damaged);
                    // With a 15-bit window the verdicts must match exactly. With the smaller
                    // window, damage can create copies past the declared window, which zlib may
                    // accept and the walk refuses, so only "walks implies zlib" is required.
                    if (windowBits == 15) {
                        EXPECT_EQ(walks, zlib) << strategy << " " << level << " " << round;
                    } else {
                        EXPECT_TRUE(zlib || !walks) << strategy << " " << level << " " << round;
                    }
                    agreed += walks == zlib;
                    taken += zlib;
                }
            }
        }
    }
    // agreed counts both-accept plus both-refuse, and taken counts both-accept plus zlib-only.
    // Their difference is both-refuse less zlib-only, so it stays above 50 only if the damage
    // often breaks the stream for both.
    EXPECT_GT(agreed - taken, 50) << "damage that is refused";
}

} // namespace
