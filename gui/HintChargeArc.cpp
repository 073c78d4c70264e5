#include "gui/HintChargeArc.h"

#include "media/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gui {

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
constexpr float EPSILON = 1e-6f;

float Cross(const Vector2& a, const Vector2& b) {
    return a.x * b.y - a.y * b.x;
}

// Where the segments a1-a2 and b1-b2 meet: 0 parallel, 1 collinear, 2 they cross, 3 they meet at the end of a
// segment, 4 the lines cross outside the segments. `at` is the crossing of the two lines (kinds 2 to 4).
int Intersect(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2, Vector2& at) {
    const Vector2 da = a2 - a1;
    const Vector2 db = b2 - b1;
    const float denom = Cross(da, db);
    if (std::fabs(denom) < EPSILON) return std::fabs(Cross(b1 - a1, da)) < EPSILON ? 1 : 0;
    const float ua = Cross(b1 - a1, db) / denom;
    const float ub = Cross(b1 - a1, da) / denom;
    at = a1 + da * ua;
    if (ua < -EPSILON || ua > 1.0f + EPSILON || ub < -EPSILON || ub > 1.0f + EPSILON) return 4;
    const bool atEnd = std::fabs(ua) <= EPSILON || std::fabs(ua - 1.0f) <= EPSILON || std::fabs(ub) <= EPSILON ||
                       std::fabs(ub - 1.0f) <= EPSILON;
    return atEnd ? 3 : 2;
}

} // namespace

HintChargeArc::HintChargeArc(Sprite* sprite, const Vector2& position) : m_sprite(sprite) {
    m_startAngle = -270.0f * std::numbers::pi_v<float> / 180.0f;
    m_angle = TWO_PI;
    if (!m_sprite) return;
    m_texX = m_sprite->tx;
    m_texY = m_sprite->ty;
    m_width = m_sprite->GetWidth();
    m_height = m_sprite->GetHeight();
    m_halfW = m_width * 0.5f;
    m_halfH = m_height * 0.5f;
    m_sprite->SetHotSpot(m_halfW, m_halfH);
    m_centre = Vector2(m_texX + m_halfW, m_texY + m_halfH);
    m_origin = position - Vector2(m_halfW, m_halfH);
    const HTEXTURE texture = m_sprite->GetTexture();
    if (texture && m_engine.get()) {
        m_texWidth = static_cast<float>(std::max(1, m_engine->Texture_GetWidth(texture)));
        m_texHeight = static_cast<float>(std::max(1, m_engine->Texture_GetHeight(texture)));
    }
}

void HintChargeArc::Start(float duration) {
    m_duration = duration;
    m_elapsed = 0.0f;
}

void HintChargeArc::Fill() {
    m_angle = m_startAngle + TWO_PI;
    m_elapsed = 0.0f;
    m_points.clear();
}

void HintChargeArc::SetDuration(float duration, bool restart) {
    if (restart) {
        m_duration = duration;
        m_elapsed = 0.0f;
    } else if (IsComplete()) {
        m_duration = duration;
        m_elapsed = duration + 0.1f;
    } else {
        m_pending = duration;
        m_hasPending = true;
    }
}

void HintChargeArc::Update(float dt) {
    // A run of 0 seconds or less is over at once: nothing to divide by. A run whose time is exactly used up
    // steps once more, so that it completes.
    if (IsComplete()) return;
    m_angle = m_startAngle + TWO_PI - TWO_PI * (m_elapsed / m_duration);
    m_elapsed += dt;
    RebuildPoints();
    if (m_elapsed > m_duration) {
        if (m_hasPending) {
            m_duration = m_pending;
            m_hasPending = false;
        }
        m_elapsed = m_duration + 0.1f;
    }
}

Vector2 HintChargeArc::Corner(int k) const {
    const float left = m_texX, top = m_texY, right = m_texX + m_width, bottom = m_texY + m_height;
    switch (k & 3) {
    case 0: return Vector2(left, top);
    case 1: return Vector2(right, top);
    case 2: return Vector2(right, bottom);
    default: return Vector2(left, bottom);
    }
}

bool HintChargeArc::BorderHit(const Vector2& end, BorderPoint& out) const {
    // Edges in the order they are tried: right, bottom, left, top, each as a segment with its number.
    const struct {
        int edge;
        int from, to;
    } edges[] = {{2, 1, 2}, {3, 2, 3}, {0, 3, 0}, {1, 0, 1}};
    for (const auto& e : edges) {
        Vector2 at;
        const int kind = Intersect(m_centre, end, Corner(e.from), Corner(e.to), at);
        if (kind == 2 || kind == 3) {
            out = {e.edge, at.x, at.y};
            return true;
        }
    }
    return false;
}

void HintChargeArc::RebuildPoints() {
    m_points.clear();
    const float length = 2.0f * std::max(m_width, m_height);
    // Screen angles (y downwards, so growing angles turn clockwise): a points straight up, b has turned
    // clockwise from it by the part of the run that has passed. b is a plus that sweep (the same direction as
    // 2 pi - angle), so an empty sector gives two identical rays.
    const float a = TWO_PI - m_startAngle;
    const float b = a + (m_startAngle + TWO_PI - m_angle);
    BorderPoint start, end;
    if (!BorderHit(m_centre + Vector2(std::cos(a), std::sin(a)) * length, start)) return;
    const bool endFound = BorderHit(m_centre + Vector2(std::cos(b), std::sin(b)) * length, end);
    m_points.push_back(start);
    if (!endFound) return;
    const auto appendCorner = [this](int k) {
        const Vector2 c = Corner(k);
        m_points.push_back({k & 3, c.x, c.y});
    };
    if (start.edge != end.edge) {
        for (int k = start.edge; (k & 3) != end.edge; ++k) appendCorner(k);
    } else {
        bool ahead = false;
        switch (start.edge) {
        case 0: ahead = end.y <= start.y; break;
        case 1: ahead = start.x <= end.x; break;
        case 2: ahead = start.y <= end.y; break;
        default: ahead = end.x <= start.x; break;
        }
        if (!ahead)
            for (int k = start.edge; k < start.edge + 4; ++k) appendCorner(k);
    }
    m_points.push_back(end);
}

void HintChargeArc::Render() {
    if (IsComplete() || !m_sprite || !m_engine.get()) return;
    const auto vertex = [this](float x, float y) {
        Vertex v;
        v.x = x - m_texX + m_origin.x;
        v.y = y - m_texY + m_origin.y;
        v.z = 1.0f;
        v.col = 0xFFFFFFFF;
        v.tx = x / m_texWidth;
        v.ty = y / m_texHeight;
        return v;
    };
    Triple triple;
    triple.tex = m_sprite->GetTexture();
    triple.blend = 2;
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        triple.v[0] = vertex(m_centre.x, m_centre.y);
        triple.v[1] = vertex(m_points[i - 1].x, m_points[i - 1].y);
        triple.v[2] = vertex(m_points[i].x, m_points[i].y);
        m_engine->Gfx_RenderTriple(&triple);
    }
}

} // namespace gui
