/*
 * Turns Lua source text into a flat list of tokens with their line numbers, then searches that
 * list. A file-local Lexer walks the text once, keeping a cursor and a line counter that its
 * helpers advance together. Comments and whitespace produce no tokens. Quoted strings are decoded
 * by ReadQuoted and ReadEscape, and long-bracket strings are taken as written. The search
 * functions look only at token kinds and neighbours, using IsQualified to tell a bare global from
 * a field, a method, a local or a function being defined. Reading stops at the first unclosed
 * string or comment, so the searches see only the tokens before it.
 */
#include "LuaTokens.h"

#include <cctype>
#include <cstddef>

namespace {

// Walks the text once; every step moves forward, so the read ends for any input.
class Lexer {
public:
    explicit Lexer(const std::string& text) : m_text(text) {}

    std::vector<LuaToken> Read() {
        std::vector<LuaToken> tokens;
        if (!m_text.empty() && m_text[0] == '\x1b') return tokens; // precompiled
        if (At(0) == '#') SkipLine();                                 // "#!" first line, as the loader skips it
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            // Line ends are tested before isspace, which would also accept them, so that every one
            // passes through NewLine and is counted.
            if (c == '\n' || c == '\r') {
                NewLine();
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++m_pos;
            } else if (c == '-' && At(1) == '-') {
                m_pos += 2;
                // After "--", a long bracket such as "[==[" opens a block comment that only "]==]"
                // closes; anything else, including "[=x", leaves the cursor just after "--" and
                // the rest of the line is dropped.
                const int level = LongBracketLevel();
                if (level >= 0) {
                    // An unclosed block comment ends the read, keeping the tokens already found.
                    if (!SkipLongBracket(level, nullptr)) break;
                } else {
                    SkipLine();
                }
            } else if (!ReadToken(tokens)) {
                // ReadToken fails only for an unclosed string, and that partial token is
                // discarded.
                break;
            }
        }
        return tokens;
    }

private:
    char At(std::size_t ahead) const {
        // Returns '\0' past the end of the text, so lookahead needs no size check.
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }

    // One line end: "\n", "\r", "\r\n" or "\n\r", as Lua counts them.
    void NewLine() {
        const char first = m_text[m_pos++];
        const char next = At(0);
        // Two different end characters in a row form one line end, and two equal ones form two:
        // "\r\n" counts 1, "\n\n" counts 2.
        if ((next == '\n' || next == '\r') && next != first) ++m_pos;
        ++m_line;
    }

    void SkipLine() {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r') ++m_pos;
    }

    // At "[" followed by "="s and "[": the number of "="s (the brackets are consumed); else -1 (nothing consumed).
    int LongBracketLevel() {
        if (At(0) != '[') return -1;
        std::size_t count = 0;
        while (At(1 + count) == '=') ++count;
        if (At(1 + count) != '[') return -1;
        // Example: at "[==[" count is 2 and the cursor moves 4 characters, past both brackets.
        m_pos += count + 2;
        return static_cast<int>(count);
    }

    // Up to the closing bracket of `level`, keeping the text in `out` when given; false when it never closes.
    bool SkipLongBracket(int level, std::string* out) {
        if (At(0) == '\n' || At(0) == '\r') NewLine(); // a first line end is not part of the string
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            // A ']' that does not close this level, such as "]]" inside "[=[", is kept as text.
            // Scanning then resumes at the next character, which may itself start the closing
            // bracket.
            if (c == ']') {
                std::size_t count = 0;
                while (At(1 + count) == '=') ++count;
                if (static_cast<int>(count) == level && At(1 + count) == ']') {
                    m_pos += count + 2;
                    return true;
                }
            }
            if (c == '\n' || c == '\r') {
                NewLine();
                // Every form of line end is stored as a single '\n', so "\r\n" inside a long
                // string yields one character.
                if (out) out->push_back('\n');
                continue;
            }
            if (out) out->push_back(c);
            ++m_pos;
        }
        return false;
    }

    // A quoted string from its opening quote; false when it is not closed on its line.
    bool ReadQuoted(std::string& out) {
        // Only the opening quote closes the string, so ' inside "..." is ordinary text.
        const char quote = m_text[m_pos++];
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == quote) {
                ++m_pos;
                return true;
            }
            // A raw line end leaves the string unclosed, whereas a line end after a backslash is
            // accepted by ReadEscape.
            if (c == '\n' || c == '\r') return false;
            if (c != '\\') {
                out.push_back(c);
                ++m_pos;
                continue;
            }
            ++m_pos;
            ReadEscape(out);
        }
        return false;
    }

    // Decodes one escape with the cursor just after the backslash, appending its value to out and
    // consuming the escape.
    void ReadEscape(std::string& out) {
        const char e = At(0);
        switch (e) {
        case 'a': out.push_back('\a'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'v': out.push_back('\v'); break;
        case '\n':
        case '\r':
            NewLine();
            out.push_back('\n');
            return;
        // At the end of the text nothing is consumed, and ReadQuoted's loop then runs out of text
        // and reports the string unclosed.
        case '\0': return;
        default:
            if (std::isdigit(static_cast<unsigned char>(e))) {
                int value = 0;
                // At most three digits are read, so "\1234" gives code 123 followed by the
                // ordinary character '4'. The cursor is advanced here, which is why this branch
                // returns before the shared ++m_pos.
                for (int i = 0; i < 3 && std::isdigit(static_cast<unsigned char>(At(0))); ++i)
                    value = value * 10 + (m_text[m_pos++] - '0');
                out.push_back(static_cast<char>(value & 0xFF));
                return;
            }
            out.push_back(e); // "\\", "\"", "\'" and any other character stand for themselves
        }
        ++m_pos;
    }

    bool ReadToken(std::vector<LuaToken>& tokens) {
        LuaToken token;
        // The line is taken before any text is consumed, so a string spanning several lines
        // carries the line it starts on.
        token.line = m_line;
        const char c = m_text[m_pos];
        const auto isWord = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            // Keywords such as "function" and "local" also come out as Name tokens, and
            // IsQualified relies on that.
            token.kind = LuaToken::Kind::Name;
            while (m_pos < m_text.size() && isWord(m_text[m_pos])) token.text.push_back(m_text[m_pos++]);
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && std::isdigit(static_cast<unsigned char>(At(1))))) {
            token.kind = LuaToken::Kind::Number;
            while (m_pos < m_text.size()) {
                const char d = m_text[m_pos];
                // A sign belongs to the number only right after an exponent letter: "1e-5" is one
                // token, "1-5" is three.
                const bool sign = (d == '+' || d == '-') && !token.text.empty() &&
                                  (token.text.back() == 'e' || token.text.back() == 'E');
                if (!isWord(d) && d != '.' && !sign) break;
                token.text.push_back(d);
                ++m_pos;
            }
        } else if (c == '"' || c == '\'') {
            token.kind = LuaToken::Kind::String;
            // On an unclosed string the token is dropped, and the false result stops Read.
            if (!ReadQuoted(token.text)) return false;
        } else if (const int level = LongBracketLevel(); level >= 0) {
            token.kind = LuaToken::Kind::String;
            if (!SkipLongBracket(level, &token.text)) return false;
        } else {
            token.kind = LuaToken::Kind::Symbol;
            std::size_t length = 1;
            // "..." is tried before the pairs because ".." would match its first two characters.
            // Near the end of the text, a shorter remainder compares unequal and a single
            // character is taken.
            if (m_text.compare(m_pos, 3, "...") == 0) {
                length = 3;
            } else {
                for (const char* pair : {"..", "==", "~=", "<=", ">="})
                    if (m_text.compare(m_pos, 2, pair) == 0) length = 2;
            }
            token.text = m_text.substr(m_pos, length);
            m_pos += length;
        }
        tokens.push_back(std::move(token));
        return true;
    }

    // This is a reference, not a copy, so the source string must outlive the Lexer; ReadLuaTokens
    // satisfies this by using a temporary within one full expression.
    const std::string& m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
};

bool IsSymbol(const LuaToken& token, const char* symbol) {
    return token.kind == LuaToken::Kind::Symbol && token.text == symbol;
}

// Whether the name at `index` is reached as a field, a method or a local, or is being defined as a function,
// rather than read or assigned as a global.
bool IsQualified(const std::vector<LuaToken>& tokens, std::size_t index) {
    // The first token has nothing before it and counts as a global.
    if (index == 0) return false;
    const LuaToken& before = tokens[index - 1];
    if (IsSymbol(before, ".") || IsSymbol(before, ":")) return true;
    // "local function f" is caught through "function", and "local x" through "local".
    return before.kind == LuaToken::Kind::Name && (before.text == "function" || before.text == "local");
}

} // namespace

std::vector<LuaToken> ReadLuaTokens(const std::string& source) {
    return Lexer(source).Read();
}

std::vector<LiteralCall> FindLiteralCalls(const std::vector<LuaToken>& tokens, const std::string& function) {
    std::vector<LiteralCall> calls;
    // A call needs at least one token after the name, hence the bound of i + 1.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != LuaToken::Kind::Name || tokens[i].text != function || IsQualified(tokens, i)) continue;
        std::size_t at = i + 1;
        const bool parenthesised = IsSymbol(tokens[at], "(");
        if (parenthesised) ++at;
        // A table or variable argument, as in `ChangeScene{...}` or `ChangeScene(name)`, has no
        // String token at this position and is skipped.
        if (at >= tokens.size() || tokens[at].kind != LuaToken::Kind::String) continue;
        // Without parentheses the literal is the whole argument; within them it must end the first argument.
        const bool whole = !parenthesised || (at + 1 < tokens.size() && (IsSymbol(tokens[at + 1], ",") ||
                                                                        IsSymbol(tokens[at + 1], ")")));
        // Example: in `ChangeScene("a" .. b)` the literal is followed by "..", not "," or ")", so
        // the call is left out.
        if (whole) calls.push_back({tokens[at].text, tokens[i].line});
    }
    return calls;
}

// Because "==" is read as one symbol, a comparison such as `name == x` is never taken for an
// assignment. Lines start at 1, so a returned 0 cannot be mistaken for a found line.
int FindAssignmentLine(const std::vector<LuaToken>& tokens, const std::string& name) {
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i].kind == LuaToken::Kind::Name && tokens[i].text == name && IsSymbol(tokens[i + 1], "=") &&
            !IsQualified(tokens, i))
            return tokens[i].line;
    return 0;
}

int FindStringLine(const std::vector<LuaToken>& tokens, const std::string& text) {
    for (const LuaToken& token : tokens)
        if (token.kind == LuaToken::Kind::String && token.text == text) return token.line;
    return 0;
}
