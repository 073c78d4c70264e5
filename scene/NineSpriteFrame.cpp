/*
 * Builds a frame of any size from one picture. The constructor copies the source sprite nine
 * times, each copy with its own texture rectangle and hot spot, cut around the picture's
 * half-width and half-height. SetPosition turns a centre and the fixed size into four corner
 * points. Render draws the corner pieces at those points and stretches the edge strips and the
 * centre between them, so it draws at the corners last set by SetPosition.
 */
#include "scene/NineSpriteFrame.h"

#include "media/Sprite.h"

NineSpriteFrame::NineSpriteFrame(const Sprite& source, const Vector2& size)
    : m_size(size), m_qw(source.width / 2.0f), m_qh(source.height / 2.0f) {
    const float x = source.tx, y = source.ty, qw = m_qw, qh = m_qh;
    struct Cut {
        float x, y, w, h, hotX, hotY;
    };
    // The strips are 6 texels across the picture's middle line, the centre 4 x 4 texels about its middle.
    const Cut cuts[PIECES] = {
        {x, y, qw, qh, 0, 0},                   // top-left
        {x, y + qh, qw, qh, 0, qh},             // bottom-left
        {x + qw, y, qw, qh, qw, 0},             // top-right
        {x + qw, y + qh, qw, qh, qw, qh},       // bottom-right
        {x + qw - 3, y, 6, qh, 0, 0},           // top edge
        {x + qw - 3, y + qh, 6, qh, 0, 0},      // bottom edge
        {x, y + qh - 3, qw, 6, 0, 0},           // left edge
        {x + qw, y + qh - 3, qw, 6, 0, 0},      // right edge
        {x + qw - 2, y + qh - 2, 4, 4, 0, 0},   // centre
    };
    for (int i = 0; i < PIECES; ++i) {
        auto piece = std::make_unique<Sprite>(source);
        piece->SetTextureRect(cuts[i].x, cuts[i].y, cuts[i].w, cuts[i].h, true);
        // Each hot spot is the piece's outer corner, so RenderAt at a frame corner keeps the piece
        // inside the frame. For example, bottom-right uses (qw, qh) and extends up and to the left
        // of its point.
        piece->SetHotSpot(cuts[i].hotX, cuts[i].hotY);
        m_pieces[i] = std::move(piece);
    }
}

NineSpriteFrame::~NineSpriteFrame() = default;

void NineSpriteFrame::SetPosition(const Vector2& centre) {
    const float w = m_size.x, h = m_size.y;
    m_centre = centre;
    m_topLeft = centre - m_size * 0.5f;
    m_bottomLeft = Vector2(centre.x - w / 2.0f, centre.y + h / 2.0f);
    m_topRight = Vector2(centre.x + w / 2.0f, centre.y - h / 2.0f);
    m_bottomRight = centre + m_size * 0.5f;
}

void NineSpriteFrame::Render() {
    const float qw = m_qw, qh = m_qh;
    const Vector2 &tl = m_topLeft, &bl = m_bottomLeft, &tr = m_topRight, &br = m_bottomRight;
    m_pieces[TOP_LEFT]->RenderAt(tl);
    m_pieces[BOTTOM_LEFT]->RenderAt(bl);
    m_pieces[TOP_RIGHT]->RenderAt(tr);
    m_pieces[BOTTOM_RIGHT]->RenderAt(br);
    // With size 100 x 60, centre (50, 30) and 16 x 16 corners, tl is (0, 0) and bl is (0, 60). The
    // left strip then fills x 0 to 16 and y 16 to 44, between the two corner pieces.
    m_pieces[LEFT]->RenderStretch(tl.x, tl.y + qh, bl.x + qw, bl.y - qh);
    m_pieces[RIGHT]->RenderStretch(tr.x - qw, tr.y + qh, br.x, br.y - qh);
    m_pieces[TOP]->RenderStretch(tl.x + qw, tl.y, tr.x - qw, tr.y + qh);
    m_pieces[BOTTOM]->RenderStretch(bl.x + qw, bl.y - qh, br.x - qw, br.y);
    // In the same example the centre patch fills x 16 to 84 and y 16 to 44.
    m_pieces[CENTRE]->RenderStretch(tl.x + qw, tl.y + qh, br.x - qw, br.y - qh);
}
