/*
 * Splits a zero-terminated script text into tokens, one per GetToken call, and keeps only the
 * current token's type and text. Blanks and ';' comments are skipped and newlines counted for
 * messages. A token is then read as a number, a quoted string, the first matching keyword, or a
 * bare word. PutBack rewinds to the current token's start so a parser can look ahead one token.
 * The TokenAs conversions and PostError all read the current token.
 */
#include "media/ResourceScriptTokenizer.h"

#include "media/ResDesc.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// One table entry: the literal text matched against the remaining input and the token type
// returned for it.
struct Keyword {
    const char* text;
    int type;
};

// Searched in this order; the first keyword that the remaining text begins with wins.
constexpr Keyword KEYWORDS[] = {
    {"=", tok::EQUALS},           {":", tok::BASED},           {",", tok::SEPARATOR},
    {"{", tok::OPENBLOCK},        {"}", tok::CLOSEBLOCK},      {"true", tok::BOOL},
    {"false", tok::BOOL},         {"Include", tok::INCLUDE},   {"Resource", 12},
    {"Texture", 13},              {"Sound", 14},               {"Music", 15},
    {"Stream", 16},               {"Target", 17},              {"Sprite", 18},
    {"Animation", 19},            {"Font", 20},                {"Particle", 21},
    {"Distortion", 22},           {"StringTable", 23},         {"filename", tok::PAR_FILENAME},
    {"resgroup", tok::PAR_RESGROUP}, {"mipmap", tok::PAR_MIPMAP}, {"amplify", tok::PAR_AMPLIFY},
    {"size", tok::PAR_SIZE},      {"zbuffer", tok::PAR_ZBUFFER}, {"texture", tok::PAR_TEXTURE},
    {"rect", tok::PAR_RECT},      {"hotspot", tok::PAR_HOTSPOT}, {"blendmode", tok::PAR_BLENDMODE},
    {"color", tok::PAR_COLOR},    {"zorder", tok::PAR_ZORDER}, {"flip", tok::PAR_FLIP},
    {"scale", tok::PAR_SCALE},    {"proportion", tok::PAR_PROPORTION}, {"rotation", tok::PAR_ROTATION},
    {"frames", tok::PAR_FRAMES},  {"fps", tok::PAR_FPS},       {"mode", tok::PAR_MODE},
    {"tracking", tok::PAR_TRACKING}, {"spacing", tok::PAR_SPACING}, {"sprite", tok::PAR_SPRITE},
    {"mesh", tok::PAR_MESH},      {"COLORMUL", tok::CON_COLORMUL}, {"COLORADD", tok::CON_COLORADD},
    {"ALPHABLEND", tok::CON_ALPHABLEND}, {"ALPHAADD", tok::CON_ALPHAADD}, {"ZWRITE", tok::CON_ZWRITE},
    {"NOZWRITE", tok::CON_NOZWRITE}, {"FORWARD", tok::CON_FORWARD}, {"REVERSE", tok::CON_REVERSE},
    {"PINGPONG", tok::CON_PINGPONG}, {"NOPINGPONG", tok::CON_NOPINGPONG}, {"LOOP", tok::CON_LOOP},
    {"NOLOOP", tok::CON_NOLOOP},  {"CIRCLE", tok::CON_CIRCLE}, {"RECT", tok::CON_RECT},
    {"ALPHA", tok::CON_ALPHA},    {"delay", tok::PAR_DELAY},   {"originWidth", tok::PAR_ORIGINWIDTH},
};

// Characters that start and continue a number token, so "-1.5" is read whole.
bool IsDigitLike(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Characters that end a bare word; the zero byte is among them, so a word never runs past the end
// of the text.
bool EndsWord(char c) {
    return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '=' || c == '{' ||
           c == '}' || c == ':';
}
} // namespace

// A null text is read as empty, so the first GetToken returns END.
ResourceScriptTokenizer::ResourceScriptTokenizer(const char* scriptName, const char* text)
    : m_scriptName(scriptName ? scriptName : ""), m_pos(text ? text : ""), m_tokenStart(m_pos) {}

void ResourceScriptTokenizer::SkipBlanksAndComments() {
    for (;;) {
        // Only '\n' advances the line count, so a "\r\n" pair counts as one line.
        while (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\r' || *m_pos == '\n') {
            if (*m_pos == '\n') ++m_line;
            ++m_pos;
        }
        // A ';' comment runs to the line break; the loop then skips the blanks after it and any
        // further comments.
        if (*m_pos != ';') return;
        while (*m_pos && *m_pos != '\n' && *m_pos != '\r') ++m_pos;
    }
}

int ResourceScriptTokenizer::GetToken() {
    SkipBlanksAndComments();
    // The start is taken after blanks and comments, so PutBack rewinds to the token itself.
    m_tokenStart = m_pos;
    m_token.clear();
    // Keeps the first 127 characters of a token; the rest is read and dropped.
    auto take = [this](char c) {
        if (m_token.size() < MAX_RES_NAME) m_token.push_back(c);
    };

    // The token text stays empty here, which PostError shows as "<EOF>".
    if (!*m_pos) return m_type = tok::END;

    if (IsDigitLike(*m_pos)) {
        while (IsDigitLike(*m_pos)) take(*m_pos++);
        // A number followed by hex letters becomes text, e.g. "12ff" is STRING "12ff", which
        // TokenAsHex can read.
        if (!IsHexLetter(*m_pos)) return m_type = tok::NUMBER;
        while (IsHexLetter(*m_pos)) take(*m_pos++);
        return m_type = tok::STRING;
    }

    // The quotes are not kept in the token text.
    if (*m_pos == '"') {
        ++m_pos;
        while (*m_pos && *m_pos != '"' && *m_pos != '\n' && *m_pos != '\r') take(*m_pos++);
        if (*m_pos) ++m_pos; // the closing quote or line break
        return m_type = tok::STRING;
    }

    // Matching is case-sensitive, so "rect" gives PAR_RECT and "RECT" gives CON_RECT.
    for (const Keyword& k : KEYWORDS) {
        const std::size_t len = std::strlen(k.text);
        if (std::strncmp(m_pos, k.text, len) == 0) {
            m_token.assign(k.text, len);
            m_pos += len;
            return m_type = k.type;
        }
    }

    while (!EndsWord(*m_pos)) take(*m_pos++);
    return m_type = tok::STRING;
}

// Only the position goes back; Type and Text keep the current token until the next GetToken.
void ResourceScriptTokenizer::PutBack() { m_pos = m_tokenStart; }

// Like atoi, but a number past the int range is held at its end instead of being undefined.
int ResourceScriptTokenizer::TokenAsInt() const {
    // strtoll stops at the first non-digit, so "1.5" gives 1 and an empty token gives 0.
    const long long value = std::strtoll(m_token.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

float ResourceScriptTokenizer::TokenAsFloat() const { return static_cast<float>(std::atof(m_token.c_str())); }

// Only the first character decides: "true" and "T" give true, while "1" gives false.
bool ResourceScriptTokenizer::TokenAsBool() const {
    return !m_token.empty() && (m_token[0] == 't' || m_token[0] == 'T');
}

// Each character becomes four bits shifted in from the right, so "FF8000" gives 0xFF8000; beyond
// eight characters only the last eight remain.
std::uint32_t ResourceScriptTokenizer::TokenAsHex() const {
    std::uint32_t value = 0;
    for (char ch : m_token) {
        int c = static_cast<unsigned char>(ch);
        if (c >= 'a')
            c -= 39;
        else if (c >= 'A')
            c -= 7;
        c -= '0';
        // Letters past 'f' or 'F' count as 15, e.g. 'g' is 103 - 39 - 48 = 16, held at 15.
        if (c > 15) c = 15;
        value = (value << 4) | static_cast<std::uint32_t>(c & 0xF);
    }
    return value;
}

void ResourceScriptTokenizer::PostError(const char* msg1, const char* msg2) {
    // Without an engine the message is dropped and parsing goes on.
    if (!m_engine.get()) return;
    m_engine->System_Log("%s, line %d: %s'%s'%s", m_scriptName.c_str(), m_line, msg1,
                         m_token.empty() ? "<EOF>" : m_token.c_str(), msg2);
}
