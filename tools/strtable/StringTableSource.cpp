/*
 * Turns UTF-8 string table source into the game's UTF-16LE file. Convert drops a UTF-8 byte-order
 * mark, decodes strictly, makes every line end CR LF and strips a leading header line.
 * CheckEntries then walks the entries, appending names and duplicate warnings to the Result. Only
 * after that walk succeeds does Convert fill out.bytes. Entries and warnings are appended, never
 * cleared, so a reused or failed Result keeps what was added before.
 */
#include "StringTableSource.h"

#include <set>

namespace strtable {

namespace {

constexpr const char* HEADER = "[HGESTRINGTABLE]";
constexpr std::size_t MAX_NAME = 64;    // characters the game keeps of a name
constexpr std::size_t MAX_VALUE = 8191; // characters the game keeps of a value

// Strict UTF-8 to UTF-16 code units; false at the first malformed, overlong or surrogate sequence.
bool DecodeUtf8(const std::string& in, std::u16string& out, int& badLine) {
    int line = 1;
    for (std::size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, extra = 3;
        else return badLine = line, false;
        // The last continuation byte sits at i + extra, so a lead byte too close to the end fails.
        // For example, a lone C3 at the end has i + 1 equal to the size.
        if (i + extra >= in.size() && extra > 0) return badLine = line, false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) return badLine = line, false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by the count of continuation bytes, this rejects overlong forms. C0 80 decodes
        // to 0 with one extra byte, which is below 0x80.
        static constexpr char32_t MIN[] = {0, 0x80, 0x800, 0x10000};
        if (cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return badLine = line, false;
        if (cp == '\n') ++line;
        // Code points above the BMP become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D
        // then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += 1 + extra;
    }
    return true;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

std::string Narrow(const std::u16string& s) {
    std::string out;
    // Used for messages and entry names. Every unit at or above 0x80, a surrogate half included,
    // becomes '?'.
    for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Walks the entries as the game's reader does, collecting names and stopping at the first fault.
bool CheckEntries(const std::u16string& text, int firstLine, Result& out, std::string& error) {
    std::set<std::u16string> seen;
    int line = firstLine;
    std::size_t i = 0;
    int nameLine = firstLine;
    // Faults are reported at the line where their entry begins.
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(nameLine) + ": " + why;
        return false;
    };
    const auto skipSpace = [&] {
        while (i < text.size() && IsSpace(text[i])) line += text[i++] == u'\n';
    };
    while (true) {
        skipSpace();
        if (i >= text.size()) return true;
        // The comment runs to the line end; the newline is left for skipSpace to count.
        if (text[i] == u';') {
            while (i < text.size() && text[i] != u'\n') ++i;
            continue;
        }
        nameLine = line;
        std::u16string name;
        while (i < text.size() && text[i] != u'=' && !IsSpace(text[i])) name.push_back(text[i++]);
        // MAX_NAME is compared with UTF-16 units, so a character above the BMP counts twice.
        if (name.size() > MAX_NAME) return fail("the name is longer than " + std::to_string(MAX_NAME) + " characters");
        skipSpace();
        if (i >= text.size() || text[i] != u'=') return fail("'=' expected after " + Narrow(name));
        ++i;
        skipSpace();
        if (i >= text.size() || text[i] != u'"') return fail("a quoted value expected for " + Narrow(name));
        ++i;
        std::size_t length = 0;
        bool closed = false;
        while (i < text.size()) {
            const char16_t c = text[i++];
            if (c == u'\n') ++line;
            // A backslash always takes the next unit with it, and the pair counts once toward
            // length, so a\"b measures 3.
            if (c == u'\\') {
                if (i < text.size()) line += text[i++] == u'\n';
            } else if (c == u'"') {
                closed = true;
                break;
            }
            ++length;
        }
        if (!closed) return fail("the value of " + Narrow(name) + " is not closed");
        if (length > MAX_VALUE) return fail("the value of " + Narrow(name) + " is too long");
        // A repeated name only warns; it is still listed, with the line of its later definition.
        if (!seen.insert(name).second)
            out.warnings.push_back("line " + std::to_string(nameLine) + ": " + Narrow(name) + " is defined again");
        out.entries.push_back({Narrow(name), nameLine});
    }
}

} // namespace

bool Convert(const std::string& source, Result& out, std::string& error) {
    std::string text = source;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::u16string wide;
    int badLine = 0;
    if (!DecodeUtf8(text, wide, badLine)) {
        error = "line " + std::to_string(badLine) + ": not UTF-8 text";
        return false;
    }
    // Line ends become CR LF: the game skips exactly two characters after the header.
    std::u16string body;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // The CR of a CR LF pair is dropped and the LF below writes both; a lone CR stays as it
        // is.
        if (wide[i] == u'\r' && i + 1 < wide.size() && wide[i + 1] == u'\n') continue;
        if (wide[i] == u'\n') body += u"\r\n";
        else body.push_back(wide[i]);
    }
    const std::u16string header(HEADER, HEADER + 16);
    std::u16string entries = body;
    // The header is recognised only at the very start. A blank line or space before it makes
    // CheckEntries read it as a name and fail for lack of '='.
    if (body.compare(0, header.size(), header) == 0) {
        entries = body.substr(header.size());
        if (entries.compare(0, 2, u"\r\n") == 0) entries.erase(0, 2);
        else if (!entries.empty()) return error = "line 1: the header must stand alone on its line", false;
    }
    // Entry line numbers start at 2 when the source's first line was the header.
    const bool hasHeader = entries.size() != body.size();
    if (!CheckEntries(entries, hasHeader ? 2 : 1, out, error)) return false;
    const std::u16string file = header + u"\r\n" + entries;
    // Each unit follows the FF FE mark low byte first, so 'A' becomes 41 00.
    out.bytes = "\xFF\xFE";
    for (char16_t c : file) {
        out.bytes.push_back(static_cast<char>(c & 0xFF));
        out.bytes.push_back(static_cast<char>(c >> 8));
    }
    return true;
}

} // namespace strtable
