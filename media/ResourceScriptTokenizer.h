#pragma once
// The tokenizer of the resource-script language. Keywords are matched as prefixes of the remaining text with
// no delimiter after them, so an unquoted name that begins with a keyword is split.

#include "platform/engine/Engine.h"

#include <string>

// Token types: 1 end, 2 number, 3 text, 4 boolean, then the keywords.
namespace tok {
constexpr int END = 1;
constexpr int NUMBER = 2;
constexpr int STRING = 3;
constexpr int BOOL = 4;
constexpr int EQUALS = 5;
constexpr int BASED = 6;     // ':'
constexpr int SEPARATOR = 7; // ','
constexpr int OPENBLOCK = 8;
constexpr int CLOSEBLOCK = 9;
constexpr int INCLUDE = 11;
constexpr int RES_FIRST = 12; // "Resource"; kinds 1..12 are RES_FIRST..RES_LAST minus 11
constexpr int RES_PARTICLE = 21;
constexpr int RES_LAST = 23; // "StringTable"
constexpr int PAR_FILENAME = 26;
constexpr int PAR_RESGROUP = 27;
constexpr int PAR_MIPMAP = 28;
constexpr int PAR_AMPLIFY = 29;
constexpr int PAR_SIZE = 30;
constexpr int PAR_ZBUFFER = 31;
constexpr int PAR_TEXTURE = 32;
constexpr int PAR_RECT = 33;
constexpr int PAR_HOTSPOT = 34;
constexpr int PAR_BLENDMODE = 35;
constexpr int PAR_COLOR = 36;
constexpr int PAR_ZORDER = 37;
constexpr int PAR_FLIP = 38;
constexpr int PAR_SCALE = 39;
constexpr int PAR_PROPORTION = 40;
constexpr int PAR_ROTATION = 41;
constexpr int PAR_FRAMES = 42;
constexpr int PAR_FPS = 43;
constexpr int PAR_MODE = 44;
constexpr int PAR_TRACKING = 45;
constexpr int PAR_SPACING = 46;
constexpr int PAR_SPRITE = 47;
constexpr int PAR_MESH = 48;
constexpr int CON_COLORMUL = 51;
constexpr int CON_COLORADD = 52;
constexpr int CON_ALPHABLEND = 53;
constexpr int CON_ALPHAADD = 54;
constexpr int CON_ZWRITE = 55;
constexpr int CON_NOZWRITE = 56;
constexpr int CON_FORWARD = 57;
constexpr int CON_REVERSE = 58;
constexpr int CON_PINGPONG = 59;
constexpr int CON_NOPINGPONG = 60;
constexpr int CON_LOOP = 61;
constexpr int CON_NOLOOP = 62;
constexpr int CON_CIRCLE = 63;
constexpr int CON_RECT = 64;
constexpr int CON_ALPHA = 65;
constexpr int PAR_DELAY = 67;
constexpr int PAR_ORIGINWIDTH = 68;
} // namespace tok

class ResourceScriptTokenizer {
public:
    // `text` must stay alive and zero-terminated while the tokenizer reads it; `scriptName` names the script in
    // messages.
    ResourceScriptTokenizer(const char* scriptName, const char* text);

    // Reads the next token and returns its type.
    int GetToken();
    // Moves back to the start of the current token, so that the next GetToken reads it again.
    void PutBack();

    int Type() const { return m_type; }
    // The token text, at most 127 characters (longer tokens are cut and still read whole).
    const char* Text() const { return m_token.c_str(); }
    int Line() const { return m_line; }
    const std::string& ScriptName() const { return m_scriptName; }

    int TokenAsInt() const;
    float TokenAsFloat() const;
    bool TokenAsBool() const;
    std::uint32_t TokenAsHex() const;

    // Logs "<script>, line <n>: <msg1>'<token>'<msg2>" ("<EOF>" for an empty token).
    void PostError(const char* msg1, const char* msg2);

private:
    void SkipBlanksAndComments();

    std::string m_scriptName;
    const char* m_pos;
    const char* m_tokenStart;
    int m_line = 1;
    int m_type = 0;
    std::string m_token;
    EngineRef m_engine;
};
