#include "media/TextFit.h"

#include "media/Font.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float NAN_SCALE = 1.0f;

float Bounded(float scale) {
    if (std::isnan(scale)) return NAN_SCALE;
    return std::clamp(scale, MIN_TEXT_SCALE, MAX_TEXT_SCALE);
}

} // namespace

float BoundTextScale(float scale, const char* owner) {
    const float bounded = Bounded(scale);
    if (bounded != scale) {
        EngineRef engine;
        if (engine.get())
            engine->System_Log("%s: text scale %g is out of range (%g to %g), using %g", owner ? owner : "",
                               static_cast<double>(scale), static_cast<double>(MIN_TEXT_SCALE),
                               static_cast<double>(MAX_TEXT_SCALE), static_cast<double>(bounded));
    }
    return bounded;
}

float FitTextScale(Font* font, const wchar_t* text, float width, float height, float startScale) {
    const float start = Bounded(startScale);
    if (!font) return start;
    // Candidate k is start - k x step; the last one, `last`, is the smallest that does not go below the minimum.
    const int last = static_cast<int>(std::floor((start - MIN_TEXT_SCALE) / TEXT_SCALE_STEP + 1e-3f));
    auto scaleAt = [&](int k) {
        return std::max(MIN_TEXT_SCALE, start - static_cast<float>(k) * TEXT_SCALE_STEP);
    };
    auto fits = [&](int k) {
        font->SetScale(scaleAt(k));
        // Written as "not taller" so that a height that cannot be compared counts as fitting, as it always has.
        return !(font->GetWrappedHeight(text, width) > height);
    };
    const float oldScale = font->GetScale();
    int found = 0;
    if (!fits(0)) {
        if (last <= 0 || !fits(last)) {
            found = std::max(last, 0);
        } else {
            // Candidate `tooBig` does not fit and `found` does; the wrapped height grows with the scale, so halving
            // the range between them finds the first candidate that fits.
            int tooBig = 0;
            found = last;
            while (found - tooBig > 1) {
                const int mid = tooBig + (found - tooBig) / 2;
                if (fits(mid))
                    found = mid;
                else
                    tooBig = mid;
            }
        }
    }
    font->SetScale(oldScale);
    return scaleAt(found);
}
