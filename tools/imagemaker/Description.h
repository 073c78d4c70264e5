#pragma once
// The picture description language of imagemaker. A description is UTF-8 text, one statement per line; '#'
// starts a comment. Coordinates are pixels of one frame, origin top left, y down.
//
//   image <path> <width> <height> [frames]   starts a picture (frames side by side: the file is frames x width
//                                             wide); <path> is relative to the output folder
//   animate <kind> <amount>                   changes every following shape of the picture from frame to frame
//                                             (phase t = i / frames, u = i / (frames - 1)):
//       rotate A  turn by A x t degrees     sway A   turn by A x sin(2 pi t) degrees
//       pulse A   scale by 1 + A sin(2 pi t) bob A   move down by A x sin(2 pi t)
//       open A    squeeze to 1 - A x u towards the left edge (a door)
//       shift A   move right by A x u         fade A  alpha x (1 - A x u)
//       none      ends all animation (the kinds above add up until then)
//   fill <paint>                              the whole frame
//   rect X Y W H <paint>      roundrect X Y W H R <paint>     frame X Y W H T <paint> (outline of thickness T)
//   circle CX CY R <paint>    ring CX CY R T <paint>          ellipse CX CY RX RY <paint>
//   glow CX CY R <paint>      a disc whose alpha falls off towards its rim
//   line X1 Y1 X2 Y2 T <paint>                star CX CY R1 R2 N <paint> (N points, radii R1 outer, R2 inner)
//   polygon <paint> X,Y X,Y X,Y ...
//   grain A SEED              speckles the picture's colours by up to +-A (0..1)
//   text X Y SIZE ALIGN <paint> <font> <words...>
//                             writes the rest of the line (UTF-8) SIZE pixels high in one of the DejaVu fonts
//                             (sans, sans-bold, serif, serif-bold,
//                             serif-italic); ALIGN left, centre or right places X; Y is
//                             the middle of the capital letters. Text is written into every frame, not animated
//   picture <path> CX CY [SCALE [W H]]
//                             lays a picture file over every frame, its centre at CX, CY, scaled by SCALE (1 when
//                             left out); with W H only its top-left W x H part (the first frame of a strip). <path>
//                             is relative to the output folder and must be drawn already: by an earlier picture of
//                             the same description, or by a description drawn before this one. Not animated
//
// A paint is a colour RRGGBB or RRGGBBAA (hexadecimal), or two colours joined by '/' (top to bottom), '>' (left
// to right) or '@' (centre to rim) for a gradient across the shape.

#include "Canvas.h"

#include <string>
#include <vector>

namespace imagemaker {

enum class AnimationKind { ROTATE, SWAY, PULSE, BOB, OPEN, SHIFT, FADE };

struct Animation {
    AnimationKind kind = AnimationKind::ROTATE;
    float amount = 0;
};

// A line of text (the `text` statement).
struct TextSpec {
    std::string words; // UTF-8
    std::string fontFile;
    float x = 0, y = 0, size = 0;
    int align = 0; // 0 left, 1 centre, 2 right
};

// A picture file laid over the picture (the `picture` statement); width and height 0 take the whole file.
struct PlacedPicture {
    std::string path; // relative to the output folder
    Point centre;
    float scale = 1;
    int width = 0, height = 0;
};

struct Step {
    bool grain = false; // a grain step instead of a shape
    bool isText = false; // a text step instead of a shape
    bool isPicture = false; // a picture file laid over instead of a shape
    TextSpec text;
    PlacedPicture placed;
    float grainAmount = 0;
    std::uint32_t grainSeed = 0;
    Shape shape;
    imagemaker::Paint paint;
    std::vector<Animation> animations;
    int line = 0;
};

struct Picture {
    std::string path;
    int width = 0, height = 0, frames = 1;
    std::vector<Step> steps;
};

// Parses the whole text; false with "line N: reason" in `error` at the first fault.
bool ParseDescription(const std::string& text, std::vector<Picture>& out, std::string& error);

// Paints one picture; `folder` is the output folder, where the picture files it lays over are read. False with
// "line N: reason" in `error` when a text's font or a laid-over picture file does not load.
bool RenderPicture(const Picture& picture, const std::string& folder, Canvas& out, std::string& error);

// The folder of the DejaVu fonts that `text` uses (set by the build).
const char* FontFolder();

} // namespace imagemaker
