// The "*.ptc" reader. The text is split into lines, each line into words (a word in double quotes may hold
// spaces; '#' starts a comment). The first word of a line says what it sets; blocks open with '{' at the end of
// a "folder", "emitter" or "layer" line and close with a line holding only '}'. Errors are thrown as ParseError
// inside this file and turned into a message by Parse.
#include "PtcParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace particles {

namespace {

// Every check in this file throws this, and only PtcParser::Parse catches it, copying the message
// into its error text. Messages from SplitLine and Reader::Fail already begin with "line N: ".
struct ParseError {
    std::string message;
};

// These are the only image names starting with '@' that are accepted; such a name is stored as it
// is and gets no file path.
constexpr const char* BUILTIN_IMAGES[] = {"@glow", "@dot", "@star", "@ring", "@smoke", "@spark"};

// ---------------------------------------------------------------------------------------------------------------
// Words of one line
// ---------------------------------------------------------------------------------------------------------------

std::vector<std::string> SplitLine(std::string_view line, int lineNo) {
    // Spaces, tabs and '\r' separate words, so CRLF text reads the same as LF text. A '#' outside
    // quotes drops the rest of the line, and a byte below 0x20 anywhere else refuses the file. An
    // empty result means the line was blank or held only a comment.
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // A quoted word may be empty and may hold spaces and '#'. A backslash makes the next
            // byte literal, so "a\"b" gives a"b. Bytes from 0x80 up pass through unchanged.
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash that is the last byte of the line is kept as a backslash, and the
                // word then fails as unterminated.
                if (d == '\\' && i < line.size()) d = line[i++];
                // This test runs after unescaping, so a tab or other control byte is refused even
                // when a backslash comes before it.
                if (static_cast<unsigned char>(d) < 0x20)
                    throw ParseError{"line " + std::to_string(lineNo) + ": control character in a name"};
                word.push_back(d);
            }
            if (!closed) throw ParseError{"line " + std::to_string(lineNo) + ": unterminated quote"};
            words.push_back(std::move(word));
        } else if (static_cast<unsigned char>(c) < 0x20) {
            throw ParseError{"line " + std::to_string(lineNo) + ": control character"};
        } else {
            // An unquoted word ends at whitespace, a quote, '#' or a control byte. So abc#x gives
            // the word abc followed by a comment, and a"b c" gives the two words a and "b c".
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"' &&
                   line[i] != '#' && static_cast<unsigned char>(line[i]) >= 0x20)
                ++i;
            words.emplace_back(line.substr(start, i - start));
        }
    }
    return words;
}

// ---------------------------------------------------------------------------------------------------------------
// The reader
// ---------------------------------------------------------------------------------------------------------------

class Reader {
public:
    // Builds `file` one line at a time: Parse passes every line to Line in order, then calls
    // Finish once. The innermost open block decides which words a line may use. m_folder,
    // m_emitter and m_layer together record which blocks are open.
    Reader(PtcFile& file, std::string folderOfFile, int firstIdentity)
        : m_file(file), m_folderOfFile(std::move(folderOfFile)), m_firstIdentity(firstIdentity) {}

    // Lines with no words are ignored everywhere, so blank and comment lines may come before the
    // header. The first line with words must be exactly "ptc 1". After that, "}" closes the
    // innermost block, and any other line goes to the handler of the innermost open block: a layer
    // before an emitter, and an emitter before a folder.
    void Line(std::vector<std::string> words, int lineNo) {
        m_words = std::move(words);
        m_lineNo = lineNo;
        if (m_words.empty()) return;
        if (!m_headerSeen) {
            if (m_words.size() != 2 || m_words[0] != "ptc" || m_words[1] != "1") Fail("the file must start with \"ptc 1\"");
            m_headerSeen = true;
            return;
        }
        const std::string& key = m_words[0];
        if (key == "}") {
            Expect(1);
            Close();
        } else if (m_layer) {
            LayerKey(key);
        } else if (m_emitter) {
            EmitterKey(key);
        } else {
            FolderKey(key);
        }
    }

    // A file holding only blank or comment lines fails as empty. Any block still open fails,
    // reported against the last line read.
    void Finish() {
        if (!m_headerSeen) Fail("empty file");
        if (m_layer || m_emitter || m_folder != &m_file.root) Fail("a block is not closed at the end of the file");
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw ParseError{"line " + std::to_string(m_lineNo) + ": " + what};
    }
    // The count includes the key itself, so Expect(3) means a key plus two values, and the message
    // then says 2.
    void Expect(std::size_t count) const {
        if (m_words.size() != count)
            Fail("\"" + m_words[0] + "\" takes " + std::to_string(count - 1) + " value(s)");
    }
    // std::from_chars ignores the locale and must consume the whole word, so "1.5x", "+1" and ""
    // fail, and "inf" fails the finiteness test. The range is inclusive. Callers pass an earlier
    // value as `lo` to force order, so "life 500 200" fails because 200 is below 500.
    float Number(std::size_t index, float lo, float hi) const {
        const std::string& w = m_words[index];
        float value = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(value))
            Fail("\"" + w + "\" is not a number");
        if (value < lo || value > hi)
            Fail("\"" + m_words[0] + "\" value " + w + " is outside " + Str(lo) + ".." + Str(hi));
        return value;
    }
    // Gives the shortest text that reads back as the same float; it is used only in range
    // messages.
    static std::string Str(float v) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    }
    bool Flag(std::size_t index) const { return Number(index, 0, 1) != 0; }
    // Accepts only exactly 0 or 1, so "0.5" passes Number's range test but is refused here.
    int Mode(std::size_t index) const {
        const float v = Number(index, 0, 1);
        if (v != 0 && v != 1) Fail("\"" + m_words[0] + "\" takes 0 or 1");
        return static_cast<int>(v);
    }
    // The length is checked in bytes, so a UTF-8 name may hold fewer than 255 characters. An empty
    // quoted word "" fails here.
    std::string Name(std::size_t index) const {
        const std::string& n = m_words[index];
        if (n.empty() || n.size() > PTC_MAX_NAME_BYTES) Fail("a name must have 1 to 255 bytes");
        return n;
    }
    // The count includes the key and the closing "{", so "emitter smoke {" needs OpensBlock(3). A
    // '{' glued to the name, as in smoke{, leaves one word fewer and fails.
    void OpensBlock(std::size_t count) const {
        if (m_words.size() != count || m_words.back() != "{") Fail("\"" + m_words[0] + "\" must end with '{'");
    }

    void FolderKey(const std::string& key) {
        if (key == "folder") {
            OpensBlock(3);
            // m_depth counts open folders below the root, so the 17th nested folder fails; Close
            // lowers the count again.
            if (++m_depth > PTC_MAX_DEPTH) Fail("folders nested too deep");
            FolderDef::Entry entry;
            entry.isFolder = true;
            // The folder lives behind a unique_ptr, so m_folder stays valid when later entries
            // grow the parent's vector. A folder joins its parent at once, but an emitter is added
            // only when its block closes.
            entry.folder = std::make_unique<FolderDef>();
            entry.folder->name = Name(1);
            entry.folder->parent = m_folder;
            FolderDef* child = entry.folder.get();
            m_folder->entries.push_back(std::move(entry));
            m_folder = child;
        } else if (key == "emitter") {
            OpensBlock(3);
            // The count never decreases, so the limit applies to the whole file, and identities
            // follow file order: with firstIdentity 1, the third emitter gets 3.
            if (++m_emitterCount > PTC_MAX_EMITTERS) Fail("too many emitters");
            // m_emitterDef keeps the emitter until Close moves it into the current folder;
            // m_emitter is a plain alias that marks the emitter block as open.
            m_emitterDef = std::make_shared<EmitterDef>();
            m_emitterDef->name = Name(1);
            m_emitterDef->identity = m_firstIdentity + m_emitterCount - 1;
            m_file.emitterCount = m_emitterCount;
            m_emitter = m_emitterDef.get();
        } else {
            Fail("unknown word \"" + key + "\" outside an emitter");
        }
    }

    void EmitterKey(const std::string& key) {
        EmitterDef& e = *m_emitter;
        // m_layer points into e.layers. While a layer is open, lines go to LayerKey, so no layer
        // can be added and the pointer stays valid until Close clears it. Resetting the two flags
        // makes the first size or colour line of each layer replace the keys it started with.
        if (key == "layer") {
            OpensBlock(2);
            if (e.layers.size() >= static_cast<std::size_t>(PTC_MAX_LAYERS)) Fail("too many layers");
            e.layers.emplace_back();
            m_layer = &e.layers.back();
            m_sizesSet = m_colorsSet = false;
        } else if (key == "duration") {
            Expect(2);
            e.durationMs = Number(1, 1, 3600000);
        } else if (key == "loop") {
            Expect(2);
            e.loop = Mode(1) != 0;
        } else if (key == "warmup") {
            // Warmup, loop and duration may come in any order; how they combine is checked only in
            // Close.
            Expect(2);
            e.warmupMs = Number(1, 0, 60000);
        } else if (key == "update_step") {
            Expect(2);
            e.updateStepMs = Number(1, 1, 1000);
        } else if (key == "interpolation") {
            Expect(2);
            e.interpolation = Mode(1) != 0;
        } else if (key == "position_mode") {
            Expect(2);
            e.positionMode = Mode(1);
        } else if (key == "direction_mode") {
            Expect(2);
            e.directionMode = Mode(1);
        } else if (key == "position") {
            Expect(3);
            e.x = Number(1, -1e6f, 1e6f);
            e.y = Number(2, -1e6f, 1e6f);
        } else {
            Fail("unknown emitter word \"" + key + "\"");
        }
    }

    // A name starting with '@' must be in BUILTIN_IMAGES. Any other name is a path relative to the
    // "textures/" folder next to the .ptc file.
    void Image(LayerDef& l) {
        Expect(2);
        std::string name = m_words[1];
        if (!name.empty() && name[0] == '@') {
            if (std::find(std::begin(BUILTIN_IMAGES), std::end(BUILTIN_IMAGES), name) == std::end(BUILTIN_IMAGES))
                Fail("unknown built-in image \"" + name + "\"");
            l.image = name;
            l.imagePath.clear();
            return;
        }
        // Backslashes become slashes before the checks, so fx\spark.png and fx/spark.png are the
        // same name, and the stored name uses slashes.
        std::replace(name.begin(), name.end(), '\\', '/');
        if (name.empty() || name.size() > PTC_MAX_NAME_BYTES || name[0] == '/') Fail("bad image name");
        // The loop runs once past the last slash, so a trailing slash gives an empty last part.
        // Every part must be non-empty and must not be "." or "..": "fx//a.png", "fx/" and
        // "../a.png" fail, while "fx/a.png" passes. start always moves forward, so the loop ends.
        std::size_t start = 0;
        while (start <= name.size()) {
            std::size_t end = name.find('/', start);
            if (end == std::string::npos) end = name.size();
            const std::string_view part(name.data() + start, end - start);
            if (part.empty() || part == "." || part == "..") Fail("an image name must stay inside \"textures/\"");
            start = end + 1;
        }
        // The extension is compared without regard to case, so "A.PNG" passes, and the stored name
        // keeps its case.
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".png") != 0) Fail("images must be PNG files");
        l.image = name;
        // For example, path "data/fx/a.ptc" and name "fx/spark.png" give
        // "data/fx/textures/fx/spark.png".
        l.imagePath = m_folderOfFile + "textures/" + name;
    }

    // Most keys may repeat, with the last line winning. The exceptions are burst, size and colour,
    // which each add a key, up to PTC_MAX_KEYS per kind.
    void LayerKey(const std::string& key) {
        LayerDef& l = *m_layer;
        if (key == "image") {
            Image(l);
        } else if (key == "blend") {
            Expect(2);
            if (m_words[1] == "additive") l.blend = Blend::ADDITIVE;
            else if (m_words[1] == "alpha") l.blend = Blend::ALPHA;
            else Fail("blend is \"additive\" or \"alpha\"");
        } else if (key == "rate") {
            Expect(2);
            l.rate = Number(1, 0, 10000);
        } else if (key == "burst") {
            if (m_words.size() != 2 && m_words.size() != 3) Fail("\"burst\" takes a count and an optional time");
            if (l.bursts.size() >= static_cast<std::size_t>(PTC_MAX_KEYS)) Fail("too many bursts");
            Burst b;
            // The cast truncates, so "burst 2.7" gives 2. A burst given without a time happens at
            // 0 ms.
            b.count = static_cast<int>(Number(1, 0, PTC_MAX_PARTICLES_PER_LAYER));
            b.timeMs = m_words.size() == 3 ? Number(2, 0, 3600000) : 0;
            l.bursts.push_back(b);
        } else if (key == "max") {
            Expect(2);
            // The value is truncated in the same way as the burst count.
            l.maxParticles = static_cast<int>(Number(1, 1, PTC_MAX_PARTICLES_PER_LAYER));
        } else if (key == "shape") {
            ShapeKey(l);
        } else if (key == "life") {
            Expect(3);
            l.lifeMin = Number(1, 1, 600000);
            l.lifeMax = Number(2, l.lifeMin, 600000);
        } else if (key == "speed") {
            Expect(3);
            l.speedMin = Number(1, -1e5f, 1e5f);
            l.speedMax = Number(2, l.speedMin, 1e5f);
        } else if (key == "direction") {
            Expect(2);
            l.direction = Number(1, -3600, 3600);
        } else if (key == "spread") {
            Expect(2);
            l.spread = Number(1, 0, 360);
        } else if (key == "gravity") {
            Expect(3);
            l.gravityX = Number(1, -1e6f, 1e6f);
            l.gravityY = Number(2, -1e6f, 1e6f);
        } else if (key == "drag") {
            Expect(2);
            l.drag = Number(1, 0, 100);
        } else if (key == "size") {
            Expect(3);
            // The first size line in a layer drops the keys the layer already had; later lines
            // append. Times must not decrease, but equal times are allowed, so two keys at 0.5
            // pass.
            if (!m_sizesSet) l.sizes.clear();
            m_sizesSet = true;
            if (l.sizes.size() >= static_cast<std::size_t>(PTC_MAX_KEYS)) Fail("too many size keys");
            SizeKey k{Number(1, 0, 1), Number(2, 0, 4096)};
            if (!l.sizes.empty() && k.t < l.sizes.back().t) Fail("size keys must be in order of time");
            l.sizes.push_back(k);
        } else if (key == "size_variation") {
            Expect(2);
            l.sizeVariation = Number(1, 0, 1);
        } else if (key == "angle") {
            Expect(3);
            l.angleMin = Number(1, -36000, 36000);
            l.angleMax = Number(2, l.angleMin, 36000);
        } else if (key == "spin") {
            Expect(3);
            l.spinMin = Number(1, -1e5f, 1e5f);
            l.spinMax = Number(2, l.spinMin, 1e5f);
        } else if (key == "frames") {
            Expect(2);
            const float n = Number(1, 1, 256);
            // Number accepts 2.5 within range, so fractions are refused here.
            if (n != std::floor(n)) Fail("\"frames\" takes a whole number");
            l.frames = static_cast<int>(n);
        } else if (key == "frame_rate") {
            Expect(2);
            l.frameRate = Number(1, 0, 1000);
        } else if (key == "align") {
            Expect(2);
            l.align = Mode(1) != 0;
        } else if (key == "color") {
            // Takes a time followed by four values, each from 0 to 1; these keys are replaced and
            // ordered like size keys.
            Expect(6);
            if (!m_colorsSet) l.colors.clear();
            m_colorsSet = true;
            if (l.colors.size() >= static_cast<std::size_t>(PTC_MAX_KEYS)) Fail("too many colour keys");
            ColorKey k{Number(1, 0, 1), Number(2, 0, 1), Number(3, 0, 1), Number(4, 0, 1), Number(5, 0, 1)};
            if (!l.colors.empty() && k.t < l.colors.back().t) Fail("colour keys must be in order of time");
            l.colors.push_back(k);
        } else {
            Fail("unknown layer word \"" + key + "\"");
        }
    }

    // Only point takes no value; circle, ring and line take one, and rect takes two, each from 0
    // to 1e5. A shape line sets only the fields used by its kind.
    void ShapeKey(LayerDef& l) {
        if (m_words.size() < 2) Fail("\"shape\" needs a kind");
        const std::string& kind = m_words[1];
        constexpr float BIG = 1e5f;
        if (kind == "point") {
            Expect(2);
            l.shape = Shape::POINT;
        } else if (kind == "circle" || kind == "ring" || kind == "line") {
            Expect(3);
            l.shape = kind == "circle" ? Shape::CIRCLE : kind == "ring" ? Shape::RING : Shape::LINE;
            l.shapeA = Number(2, 0, BIG);
        } else if (kind == "rect") {
            Expect(4);
            l.shape = Shape::RECT;
            l.shapeA = Number(2, 0, BIG);
            l.shapeB = Number(3, 0, BIG);
        } else {
            Fail("unknown shape \"" + kind + "\"");
        }
    }

    // Blocks close in the same order Line dispatches: layer, then emitter, then folder. The root
    // cannot be closed.
    void Close() {
        if (m_layer) {
            m_layer = nullptr;
        } else if (m_emitter) {
            // With loop 0 and duration 1000, a warmup of 1000 fails and a warmup of 999 passes; a
            // warmup of 0 is always allowed.
            if (m_emitterDef->warmupMs > 0 && !m_emitterDef->loop && m_emitterDef->warmupMs >= m_emitterDef->durationMs)
                Fail("the warm-up of an emitter that plays once must be shorter than its duration");
            // Any image, whether built-in or a file, marks the file as having textures.
            for (const LayerDef& l : m_emitterDef->layers)
                if (!l.image.empty()) m_file.hasTextures = true;
            FolderDef::Entry entry;
            // The entry now owns the emitter, and m_emitterDef stays empty until the next emitter
            // line.
            entry.emitter = std::move(m_emitterDef);
            m_folder->entries.push_back(std::move(entry));
            m_emitter = nullptr;
        } else if (m_folder != &m_file.root) {
            m_folder = m_folder->parent;
            --m_depth;
        } else {
            Fail("'}' without an open block");
        }
    }

    PtcFile& m_file;
    // The directory of the .ptc file with its trailing slash, or empty when the path has no slash.
    std::string m_folderOfFile;
    int m_firstIdentity;
    std::vector<std::string> m_words;
    int m_lineNo = 0;
    bool m_headerSeen = false;
    // The innermost open folder; this is the root when no folder block is open.
    FolderDef* m_folder = &m_file.root;
    int m_depth = 0;
    int m_emitterCount = 0;
    std::shared_ptr<EmitterDef> m_emitterDef;
    EmitterDef* m_emitter = nullptr;
    LayerDef* m_layer = nullptr;
    // Records whether a size line (or, below, a colour line) has been read in the open layer.
    bool m_sizesSet = false;
    bool m_colorsSet = false;
};

} // namespace

// Oversized text and any NUL byte are refused before any reading. If a line or the final check
// fails, the partly built file is dropped and null is returned with the message.
std::unique_ptr<PtcFile> PtcParser::Parse(std::string_view text, const std::string& path, int firstIdentity) {
    m_error.clear();
    if (text.size() > PTC_MAX_FILE_BYTES) {
        m_error = "file too large";
        return nullptr;
    }
    if (text.find('\0') != std::string_view::npos) {
        m_error = "binary data in the file";
        return nullptr;
    }
    auto file = std::make_unique<PtcFile>();
    file->path = path;
    // "data/fx/a.ptc" gives "data/fx/". A path with no slash gives "", so image paths begin with
    // "textures/".
    const std::size_t slash = path.rfind('/');
    Reader reader(*file, slash == std::string::npos ? std::string() : path.substr(0, slash + 1),
                  firstIdentity);
    try {
        std::size_t start = 0;
        int lineNo = 0;
        // Skip a UTF-8 byte-order mark.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
        // Lines end at '\n'. Text ending in '\n' gives no extra empty line, and a last line
        // without '\n' is still read. After the last line, start = end + 1 goes past the end,
        // which stops the loop.
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            // Numbering starts at 1 and counts every line, blank ones included.
            ++lineNo;
            reader.Line(SplitLine(text.substr(start, end - start), lineNo), lineNo);
            start = end + 1;
        }
        reader.Finish();
    } catch (const ParseError& e) {
        m_error = e.message;
        return nullptr;
    }
    return file;
}

} // namespace particles
