#pragma once
// Writes a line of text into a canvas with FreeType (the imagemaker `text` statement).

#include "Canvas.h"

#include <string>

namespace imagemaker {

struct TextSpec;

// Writes `text` at (text.x + dx, text.y) with `paint` across the text's box, clipped to `clip`; false with the
// reason in `error` when the font does not load.
bool WriteText(Canvas& canvas, const TextSpec& text, const Paint& paint, float dx, const Box& clip,
               std::string& error);

// The code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

} // namespace imagemaker
