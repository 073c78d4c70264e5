#pragma once
// Fitting a text into a box by shrinking the font: the largest scale, on a grid of 0.01 steps below a starting
// scale, at which the text word-wrapped at the box's width is no taller than the box.

class Font;

// Font scales a fit starts from and ends at. A text size of 2048 (scale 64) already draws one letter taller than
// the screen, so a larger start is bad data; the fit never shrinks below the smallest step.
constexpr float MIN_TEXT_SCALE = 0.01f;
constexpr float MAX_TEXT_SCALE = 64.0f;
constexpr float TEXT_SCALE_STEP = 0.01f;

// `scale` brought into [MIN_TEXT_SCALE, MAX_TEXT_SCALE] (a NaN becomes 1.0). A scale that had to change gets one
// log line naming `owner`, the description it came from.
float BoundTextScale(float scale, const char* owner);

// The largest of startScale, startScale - TEXT_SCALE_STEP, startScale - 2 TEXT_SCALE_STEP, ... (none below
// MIN_TEXT_SCALE) at which `text` wrapped at `width` is no taller than `height`; the smallest of them when none
// fits. The start is first bounded as by BoundTextScale, without a log line. The steps are searched by halving,
// so a fit measures the text at most 15 times whatever the sizes. The font's scale is put back; with no font the
// bounded start is the answer.
float FitTextScale(Font* font, const wchar_t* text, float width, float height, float startScale);
