/*
 * Computes the largest uniform scale of the screen that fits the window, centres the scaled
 * rectangle, and maps points both ways with that scale and offset.
 */
#include "Letterbox.h"

#include <algorithm>
#include <cmath>

Letterbox::Letterbox(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        // A minimised window or an unset screen: map one to one so nothing divides by zero.
        m_viewport = {0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
        return;
    }
    // The smaller ratio limits the fit; a 1024x768 screen in 1920x1080 gives min(1.875, 1.40625) =
    // 1.40625.
    m_scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(screenWidth),
                       static_cast<float>(windowHeight) / static_cast<float>(screenHeight));
    // The clamp keeps rounding from overshooting the window. With the numbers above the viewport
    // is 1440x1080 at x = 240.
    const int width = std::min(windowWidth, static_cast<int>(std::lround(screenWidth * m_scale)));
    const int height = std::min(windowHeight, static_cast<int>(std::lround(screenHeight * m_scale)));
    m_viewport = {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

// This inverts ToWindow. In the degenerate case the scale stays 1 and the offset stays 0, so
// points pass through unchanged.
void Letterbox::ToScreen(float windowX, float windowY, float* screenX, float* screenY) const {
    *screenX = (windowX - static_cast<float>(m_viewport.x)) / m_scale;
    *screenY = (windowY - static_cast<float>(m_viewport.y)) / m_scale;
}

void Letterbox::ToWindow(float screenX, float screenY, float* windowX, float* windowY) const {
    *windowX = screenX * m_scale + static_cast<float>(m_viewport.x);
    *windowY = screenY * m_scale + static_cast<float>(m_viewport.y);
}
