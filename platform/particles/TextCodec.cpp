/*
 * Converts between UTF-8, UTF-16, UTF-32 and wchar_t strings by way of UTF-32 code points.
 * DecodeUtf8 and EncodeUtf8 do the core work, and each other function goes through code points,
 * encoding with EncodeUtf8 whenever the output is UTF-8. Malformed input, lone surrogates and
 * values that are not Unicode scalars all become U+FFFD, so every function returns a result rather
 * than failing.
 */
#include "TextCodec.h"

namespace particles {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// A scalar is any value up to U+10FFFF that is outside the surrogate range.
bool IsScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is an upper bound on the output
    // length.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A continuation byte, or a byte from 0xF8 up, cannot start a sequence and becomes one
            // U+FFFD on its own.
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // On a bad continuation byte, j stops at that byte, so it is read again as a lead
            // byte: E2 41 gives U+FFFD and then 'A'.
            if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr char32_t MIN_FOR[] = {0, 0x80, 0x800, 0x10000};
        // An overlong or surrogate sequence that is otherwise whole gives one U+FFFD for all of
        // its bytes: C0 80 decodes to 0, which is below 0x80, so it is replaced.
        if (!ok || cp < MIN_FOR[extra] || !IsScalar(cp)) {
            out.push_back(REPLACEMENT);
            i = j; // resume at the first byte not examined (j is always past i)
            continue;
        }
        out.push_back(cp);
        i = j;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (!IsScalar(c)) c = REPLACEMENT;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    for (char32_t c : DecodeUtf8(text)) {
        // U+1F600 minus 0x10000 is 0xF600, which gives the pair 0xD800 + 0x3D and 0xDC00 + 0x200.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate followed by a low surrogate is joined into one code point; any other
        // surrogate becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            points.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            points.push_back(c >= 0xD800 && c <= 0xDFFF ? REPLACEMENT : c);
        }
    }
    return EncodeUtf8(points);
}

std::wstring Utf8ToWide(std::string_view text) {
    const std::u32string points = DecodeUtf8(text);
    return std::wstring(points.begin(), points.end());
}

std::string WideToUtf8(std::wstring_view text) {
    std::u32string points;
    points.reserve(text.size());
    // Each unit is taken as one code point, and EncodeUtf8 turns any non-scalar value into U+FFFD.
    for (wchar_t c : text) points.push_back(static_cast<char32_t>(c));
    return EncodeUtf8(points);
}

} // namespace particles
