// The description language of imagemaker (Description.h): the reader, which turns the text into pictures of steps
// and stops at the first fault with its line, and the painter, which runs a picture's steps frame by frame into a
// canvas.
#include "Description.h"

#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace imagemaker {

namespace {

// MAX_SIDE bounds a strip's total width (width x frames) and height, a placed picture's centre and
// W H, and each side of a picture file read back.
constexpr float PI = 3.14159265358979f;
constexpr int MAX_SIDE = 4096;
constexpr int MAX_FRAMES = 64;

// Everything from the first '#' is dropped before splitting on whitespace, so a hex colour is
// written without '#' and a comment may end a statement line; a blank or comment-only line yields
// no tokens, which the caller skips.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// A token counts only when strtof consumes all of it and the result is finite: "2.5" passes, while
// "2.5px", an empty token, "inf" and "nan" fail, so later range comparisons always see ordinary
// numbers.
bool Number(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(out);
}

// Six digits are RRGGBB, shifted up one byte with FF as alpha; eight are RRGGBBAA. Example:
// "FF8000" becomes 0xFF8000FF, so r = 1, g = 128/255 ≈ 0.502, b = 0, a = 1. The length and digit
// checks run first, so strtoul sees at most 8 hex digits.
bool HexColor(const std::string& text, Color& out) {
    if (text.size() != 6 && text.size() != 8) return false;
    for (char ch : text)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
    const unsigned long rgba = text.size() == 6 ? (v << 8) | 0xFF : v;
    out = {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
           (rgba & 0xFF) / 255.0f};
    return true;
}

// The first '/', '>' or '@' splits a gradient and picks its kind, and both halves must be valid
// colours: "FF0000/0000FF" runs red to blue from top to bottom, while "FF0000/" fails on its empty
// half. Without a separator, `second` is left untouched.
bool ParsePaint(const std::string& text, Paint& out) {
    const std::size_t split = text.find_first_of("/>@");
    if (split == std::string::npos) {
        out.gradient = GradientKind::NONE;
        return HexColor(text, out.first);
    }
    out.gradient = text[split] == '/' ? GradientKind::VERTICAL
                   : text[split] == '>' ? GradientKind::HORIZONTAL
                                        : GradientKind::RADIAL;
    return HexColor(text.substr(0, split), out.first) && HexColor(text.substr(split + 1), out.second);
}

// A statement with a fixed count has numbers + 2 tokens: the keyword, the numbers, then the paint.
struct ShapeSpec {
    const char* word;
    ShapeKind kind;
    int numbers; // before the paint
};

constexpr ShapeSpec SHAPES[] = {
    {"fill", ShapeKind::FILL, 0},   {"rect", ShapeKind::RECT, 4},     {"roundrect", ShapeKind::ROUND_RECT, 5},
    {"frame", ShapeKind::FRAME, 5}, {"circle", ShapeKind::CIRCLE, 3}, {"ring", ShapeKind::RING, 4},
    {"ellipse", ShapeKind::ELLIPSE, 4}, {"glow", ShapeKind::GLOW, 3}, {"line", ShapeKind::LINE, 5},
    {"star", ShapeKind::STAR, 5},
};

// "animate none" empties the list; any other kind is appended, so animations stack until "none" or
// the next image. The amount is parsed before the kind is looked up, so "animate spin x" reports
// the usage text, not the unknown kind.
bool ParseAnimation(const std::vector<std::string>& w, std::vector<Animation>& active, std::string& why) {
    if (w.size() == 2 && w[1] == "none") {
        active.clear();
        return true;
    }
    static const std::pair<const char*, AnimationKind> kinds[] = {
        {"rotate", AnimationKind::ROTATE}, {"sway", AnimationKind::SWAY}, {"pulse", AnimationKind::PULSE},
        {"bob", AnimationKind::BOB},       {"open", AnimationKind::OPEN}, {"shift", AnimationKind::SHIFT},
        {"fade", AnimationKind::FADE}};
    Animation a;
    if (w.size() != 3 || !Number(w[2], a.amount)) return why = "animate <kind> <amount> expected", false;
    for (const auto& [name, kind] : kinds) {
        if (w[1] == name) {
            a.kind = kind;
            active.push_back(a);
            return true;
        }
    }
    return why = "unknown animation '" + w[1] + "'", false;
}

// polygon is handled apart because its paint comes first and its operands are X,Y tokens: fewer
// than 5 tokens means fewer than three points. Every other keyword must have exactly its SHAPES
// count of numbers before the paint.
bool ParseShape(const std::vector<std::string>& w, Step& step, std::string& why) {
    if (w[0] == "polygon") {
        if (w.size() < 5 || !ParsePaint(w[1], step.paint)) return why = "polygon <paint> and 3 points or more", false;
        step.shape.kind = ShapeKind::POLYGON;
        for (std::size_t i = 2; i < w.size(); ++i) {
            const std::size_t comma = w[i].find(',');
            Point p;
            if (comma == std::string::npos || !Number(w[i].substr(0, comma), p.x) ||
                !Number(w[i].substr(comma + 1), p.y))
                return why = "bad point '" + w[i] + "'", false;
            step.shape.points.push_back(p);
        }
        return true;
    }
    for (const ShapeSpec& entry : SHAPES) {
        if (w[0] != entry.word) continue;
        if (static_cast<int>(w.size()) != entry.numbers + 2)
            return why = w[0] + " takes " + std::to_string(entry.numbers) + " numbers and a paint", false;
        step.shape.kind = entry.kind;
        for (int i = 0; i < entry.numbers; ++i) {
            float v = 0;
            if (!Number(w[1 + i], v)) return why = "bad number '" + w[1 + i] + "'", false;
            step.shape.values.push_back(v);
        }
        if (!ParsePaint(w.back(), step.paint)) return why = "bad paint '" + w.back() + "'", false;
        // A star is stored as 2N polygon corners alternating between R1 and R2, starting straight
        // up at -90° and stepping 180/N degrees; N = 5 gives 10 corners 36° apart. N is truncated
        // first, so 5.9 counts as 5.
        if (entry.kind == ShapeKind::STAR) {
            const auto& v = step.shape.values;
            const int n = static_cast<int>(v[4]);
            if (n < 2 || n > 64) return why = "a star has 2 to 64 points", false;
            for (int i = 0; i < 2 * n; ++i) {
                const float r = i % 2 == 0 ? v[2] : v[3];
                const float angle = -PI / 2 + PI * i / n;
                step.shape.points.push_back({v[0] + r * std::cos(angle), v[1] + r * std::sin(angle)});
            }
        }
        return true;
    }
    return why = "unknown statement '" + w[0] + "'", false;
}

constexpr std::size_t MAX_TEXT = 200;

// At least one word must follow the font, hence eight tokens. The words are re-joined with single
// spaces, so runs of spaces collapse. fontFile starts empty in a fresh Step, so it stays empty
// exactly when no font name matched.
bool ParseText(const std::vector<std::string>& w, Step& step, std::string& why) {
    static const std::pair<const char*, const char*> fonts[] = {
        {"sans", "DejaVuSans.ttf"}, {"sans-bold", "DejaVuSans-Bold.ttf"},
        {"serif", "DejaVuSerif.ttf"}, {"serif-bold", "DejaVuSerif-Bold.ttf"},
        {"serif-italic", "DejaVuSerif-Italic.ttf"}};
    TextSpec& t = step.text;
    if (w.size() < 8 || !Number(w[1], t.x) || !Number(w[2], t.y) || !Number(w[3], t.size))
        return why = "text X Y SIZE ALIGN <paint> <font> <words> expected", false;
    if (t.size < 4 || t.size > 256) return why = "a text is 4 to 256 pixels high", false;
    t.align = w[4] == "left" ? 0 : w[4] == "centre" ? 1 : w[4] == "right" ? 2 : -1;
    if (t.align < 0) return why = "a text aligns left, centre or right", false;
    if (!ParsePaint(w[5], step.paint)) return why = "bad paint '" + w[5] + "'", false;
    for (const auto& [name, file] : fonts)
        if (w[6] == name) t.fontFile = std::string(FontFolder()) + "/" + file;
    if (t.fontFile.empty()) return why = "unknown font '" + w[6] + "'", false;
    for (std::size_t i = 7; i < w.size(); ++i) t.words += (i > 7 ? " " : "") + w[i];
    if (t.words.size() > MAX_TEXT) return why = "a text is at most 200 bytes", false;
    step.isText = true;
    return true;
}

// A path below the output folder: no "..", not absolute.
bool PathBelowFolder(const std::string& path) {
    return !path.empty() && path.find("..") == std::string::npos && path[0] != '/';
}

// Accepts 4, 5 or 7 tokens: path and centre, then an optional scale, then an optional W H; 6
// tokens is rejected. W and H stay 0 when absent, which RenderPicture reads as the whole file, and
// fractional values are truncated, so 2.7 becomes 2.
bool ParsePlacedPicture(const std::vector<std::string>& w, Step& step, std::string& why) {
    PlacedPicture placed;
    float width = 0, height = 0;
    if ((w.size() != 4 && w.size() != 5 && w.size() != 7) || !Number(w[2], placed.centre.x) ||
        !Number(w[3], placed.centre.y) || (w.size() >= 5 && !Number(w[4], placed.scale)) ||
        (w.size() == 7 && (!Number(w[5], width) || !Number(w[6], height))))
        return why = "picture <path> CX CY [SCALE [W H]] expected", false;
    if (!PathBelowFolder(w[1])) return why = "the path must stay below the output folder", false;
    if (std::fabs(placed.centre.x) > MAX_SIDE || std::fabs(placed.centre.y) > MAX_SIDE || !(placed.scale >= 0.01f) ||
        placed.scale > 16 || (w.size() == 7 && (width < 1 || height < 1)) || width > MAX_SIDE || height > MAX_SIDE)
        return why = "picture place, scale or size out of range", false;
    placed.path = w[1];
    placed.width = static_cast<int>(width);
    placed.height = static_cast<int>(height);
    step.placed = std::move(placed);
    step.isPicture = true;
    return true;
}

// Sums the animations into one frame's transform. Cyclic kinds use t = frame / frames, so the
// frame after the last would equal frame 0 and the strip loops; one-way kinds use u = frame /
// (frames - 1), reaching their full amount on the last frame. With one frame t = u = 0, so every
// kind leaves the shape unchanged.
Transform FrameTransform(const Picture& pic, const std::vector<Animation>& animations, int frame) {
    const float t = static_cast<float>(frame) / pic.frames;
    const float u = pic.frames > 1 ? static_cast<float>(frame) / (pic.frames - 1) : 0.0f;
    const float cx = pic.width * 0.5f, cy = pic.height * 0.5f;
    float angle = 0, scale = 1, scaleX = 1, dx = 0, dy = 0, alpha = 1;
    for (const Animation& a : animations) {
        switch (a.kind) {
        case AnimationKind::ROTATE: angle += a.amount * t; break;
        case AnimationKind::SWAY: angle += a.amount * std::sin(2 * PI * t); break;
        case AnimationKind::PULSE: scale *= 1 + a.amount * std::sin(2 * PI * t); break;
        case AnimationKind::BOB: dy += a.amount * std::sin(2 * PI * t); break;
        case AnimationKind::OPEN: scaleX *= 1 - a.amount * u; break;
        case AnimationKind::SHIFT: dx += a.amount * u; break;
        case AnimationKind::FADE: alpha *= 1 - a.amount * u; break;
        }
    }
    const float rad = angle * PI / 180.0f;
    // The pulse scale is folded into both columns, while scaleX multiplies only the x column (a,
    // b), so the squeeze acts before the turn.
    const float cs = std::cos(rad) * scale, sn = std::sin(rad) * scale;
    Transform m;
    m.a = cs * scaleX;
    m.b = sn * scaleX;
    m.c = -sn;
    m.d = cs;
    // p' = R (S p - c) + c + d: S squeezes towards x = 0, R scales and turns about the centre c.
    m.tx = cx - (cs * cx - sn * cy) + dx + static_cast<float>(frame * pic.width);
    // Example: width 100, height 50, frames 4, rotate 360 at frame 1 gives t = 0.25, 90°, cs = 0,
    // sn = 1, tx = 50 + 25 + 100 = 175, ty = 25 - 50 = -25; the centre (50, 25) maps to (150, 25),
    // the centre of the second frame's slot.
    m.ty = cy - (sn * cx + cs * cy) + dy;
    m.alpha = alpha;
    return m;
}

} // namespace

// Every line is counted, blank and comment lines too, so error numbers match the file. Each shape
// copies `active` at its line, and each image line empties it, so animations never carry into the
// next picture. Any branch that does not continue leaves a reason in `why` and stops parsing;
// pictures read before the fault stay in `out`.
bool ParseDescription(const std::string& text, std::vector<Picture>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<Animation> active;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        std::string why;
        if (w[0] == "image") {
            Picture pic;
            float width = 0, height = 0, frames = 1;
            if (w.size() < 4 || w.size() > 5 || !Number(w[2], width) || !Number(w[3], height) ||
                (w.size() == 5 && !Number(w[4], frames)))
                why = "image <path> <width> <height> [frames] expected";
            else if (width < 1 || height < 1 || width * std::max(frames, 1.0f) > MAX_SIDE || height > MAX_SIDE ||
                     frames < 1 || frames > MAX_FRAMES)
                why = "picture size out of range";
            else if (!PathBelowFolder(w[1]))
                why = "the path must stay below the output folder";
            if (why.empty()) {
                pic.path = w[1];
                pic.width = static_cast<int>(width);
                pic.height = static_cast<int>(height);
                pic.frames = static_cast<int>(frames);
                out.push_back(std::move(pic));
                active.clear();
                continue;
            }
        } else if (out.empty()) {
            why = "a statement before the first image";
        } else if (w[0] == "animate") {
            // The boolean result is not read; success is judged by `why` staying empty.
            ParseAnimation(w, active, why);
            if (why.empty()) continue;
        } else if (w[0] == "grain") {
            Step step;
            float seed = 0;
            if (w.size() != 3 || !Number(w[1], step.grainAmount) || !Number(w[2], seed))
                why = "grain <amount> <seed> expected";
            if (why.empty()) {
                step.grain = true;
                step.grainSeed = static_cast<std::uint32_t>(seed);
                step.line = number;
                out.back().steps.push_back(step);
                continue;
            }
        } else if (w[0] == "picture") {
            Step step;
            if (ParsePlacedPicture(w, step, why)) {
                step.line = number;
                out.back().steps.push_back(std::move(step));
                continue;
            }
        } else if (w[0] == "text") {
            Step step;
            if (ParseText(w, step, why)) {
                step.line = number;
                out.back().steps.push_back(std::move(step));
                continue;
            }
        } else {
            Step step;
            if (ParseShape(w, step, why)) {
                // Only shapes take the animations; grain, text and picture steps look the same in
                // every frame.
                step.animations = active;
                step.line = number;
                out.back().steps.push_back(std::move(step));
                continue;
            }
        }
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    }
    return true;
}

const char* FontFolder() {
    return IMAGEMAKER_FONT_DIR;
}

// Steps run in order over one canvas frames x width wide, so later steps cover earlier ones. Grain
// runs once over the whole strip and affects only what is already painted. Pictures, text and
// shapes are drawn once per frame, each clipped to that frame's slot so nothing spills into a
// neighbour. `out` is assigned only on success.
bool RenderPicture(const Picture& pic, const std::string& folder, Canvas& out, std::string& error) {
    Canvas canvas(pic.width * pic.frames, pic.height);
    for (const Step& step : pic.steps) {
        if (step.grain) {
            canvas.Grain(step.grainAmount, step.grainSeed);
            continue;
        }
        if (step.isPicture) {
            Canvas source(1, 1);
            std::string why;
            if (!Canvas::LoadPng(folder + "/" + step.placed.path, MAX_SIDE, source, why))
                return error = "line " + std::to_string(step.line) + ": cannot read picture " + step.placed.path +
                               ": " + why,
                       false;
            // A placed W H of 0 means the whole file; otherwise only its top-left W x H part is
            // drawn, such as the first frame of a strip.
            const int width = step.placed.width > 0 ? step.placed.width : source.Width();
            const int height = step.placed.height > 0 ? step.placed.height : source.Height();
            for (int f = 0; f < pic.frames; ++f) {
                const Box clip{static_cast<float>(f * pic.width), 0, static_cast<float>((f + 1) * pic.width),
                               static_cast<float>(pic.height)};
                canvas.Draw(source, {f * pic.width + step.placed.centre.x, step.placed.centre.y}, step.placed.scale,
                            width, height, clip);
            }
            continue;
        }
        if (step.isText) {
            for (int f = 0; f < pic.frames; ++f) {
                const Box clip{static_cast<float>(f * pic.width), 0, static_cast<float>((f + 1) * pic.width),
                               static_cast<float>(pic.height)};
                std::string why;
                // dx shifts the text into frame f's slot; the font is loaded on each call, so a
                // font that fails stops rendering at frame 0.
                if (!WriteText(canvas, step.text, step.paint, static_cast<float>(f * pic.width), clip, why))
                    return error = "line " + std::to_string(step.line) + ": " + why, false;
            }
            continue;
        }
        for (int f = 0; f < pic.frames; ++f) {
            const Box clip{static_cast<float>(f * pic.width), 0, static_cast<float>((f + 1) * pic.width),
                           static_cast<float>(pic.height)};
            canvas.Paint(step.shape, step.paint, FrameTransform(pic, step.animations, f), clip);
        }
    }
    out = std::move(canvas);
    return true;
}

} // namespace imagemaker
