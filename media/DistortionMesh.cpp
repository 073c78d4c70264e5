/*
 * Keeps a cols x rows grid of vertices, stored row by row, and draws it as one quad per cell
 * through a single reused Quad whose texture and blend mode apply to every cell. SetTextureRect
 * sets the cell size and puts the vertices on their grid nodes. Clear and SetDisplacement reuse
 * that cell size, so before SetTextureRect every node sits at the origin.
 */
#include "media/DistortionMesh.h"

#include <algorithm>

namespace {
// A mesh finer than this many points a side is cut (a description's number sizes the vertex list).
constexpr int MAX_POINTS_PER_SIDE = 256;

// Both sides stay between 2 and 256, so there is always at least one cell: 1 gives 2, and 1000
// gives 256.
int PointsPerSide(int wanted) { return std::clamp(wanted, 2, MAX_POINTS_PER_SIDE); }
} // namespace

DistortionMesh::DistortionMesh(int cols, int rows) : m_rows(PointsPerSide(rows)), m_cols(PointsPerSide(cols)) {
    // The requested sizes are compared, not the clamped members, so a cut is logged but a raise
    // from below 2 is not.
    if (rows > MAX_POINTS_PER_SIDE || cols > MAX_POINTS_PER_SIDE) {
        if (Engine* engine = m_engine.get())
            engine->System_Log("Distortion mesh of %d x %d points is too fine; cut to %d x %d", cols, rows, m_cols,
                               m_rows);
    }
    m_quad.tex = 0;
    m_quad.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE;
    Vertex blank;
    blank.x = blank.y = blank.tx = blank.ty = 0.0f;
    blank.z = 0.5f;
    blank.col = 0xFFFFFFFF;
    m_vertices.assign(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_cols), blank);
}

void DistortionMesh::SetTextureRect(float x, float y, float w, float h) {
    m_texX = x;
    m_texY = y;
    m_texW = w;
    m_texH = h;
    float texW = w, texH = h;
    Engine* engine = m_engine.get();
    if (m_quad.tex && engine) {
        texW = static_cast<float>(engine->Texture_GetWidth(m_quad.tex, false));
        texH = static_cast<float>(engine->Texture_GetHeight(m_quad.tex, false));
    }
    // A zero-sized rectangle on no texture would divide by zero: map it onto a 1 x 1 texture instead.
    if (texW == 0.0f) texW = 1.0f;
    if (texH == 0.0f) texH = 1.0f;
    // Cells span the rectangle edge to edge: w 100 over 3 columns gives cells of 50 and nodes at x
    // 0, 50 and 100. The divisor is at least 1 because each side has at least 2 points.
    m_cellWidth = w / static_cast<float>(m_cols - 1);
    m_cellHeight = h / static_cast<float>(m_rows - 1);
    for (int row = 0; row < m_rows; ++row) {
        for (int col = 0; col < m_cols; ++col) {
            Vertex& v = At(col, row);
            v.tx = (x + static_cast<float>(col) * m_cellWidth) / texW;
            v.ty = (y + static_cast<float>(row) * m_cellHeight) / texH;
            v.x = static_cast<float>(col) * m_cellWidth;
            v.y = static_cast<float>(row) * m_cellHeight;
        }
    }
}

void DistortionMesh::Clear(std::uint32_t color, float z) {
    for (int row = 0; row < m_rows; ++row) {
        for (int col = 0; col < m_cols; ++col) {
            Vertex& v = At(col, row);
            v.x = static_cast<float>(col) * m_cellWidth;
            v.y = static_cast<float>(row) * m_cellHeight;
            v.col = color;
            v.z = z;
        }
    }
}

void DistortionMesh::RenderAt(const Vector2& pos) {
    Engine* engine = m_engine.get();
    if (!engine) return;
    for (int row = 0; row < m_rows - 1; ++row) {
        for (int col = 0; col < m_cols - 1; ++col) {
            // Corners go top-left, top-right, bottom-right, bottom-left, in the order of the
            // quad's vertices. A grid of c x r nodes draws (c-1) x (r-1) quads.
            const Vertex* corners[4] = {&At(col, row), &At(col + 1, row), &At(col + 1, row + 1), &At(col, row + 1)};
            for (int i = 0; i < 4; ++i) {
                m_quad.v[i] = *corners[i];
                m_quad.v[i].x += pos.x;
                m_quad.v[i].y += pos.y;
            }
            engine->Gfx_RenderQuad(&m_quad);
        }
    }
}

void DistortionMesh::SetColor(int col, int row, std::uint32_t color) {
    if (InRange(col, row)) At(col, row).col = color;
}

void DistortionMesh::SetZ(int col, int row, float z) {
    if (InRange(col, row)) At(col, row).z = z;
}

void DistortionMesh::SetDisplacement(int col, int row, float dx, float dy, int ref) {
    if (!InRange(col, row)) return;
    float baseX = 0.0f, baseY = 0.0f;
    // DISP_TOPLEFT and any unknown ref keep the base at 0, so dx and dy become positions within
    // the mesh. With DISP_CENTER on a 100 x 60 mesh, the base is (50, 30).
    if (ref == DISP_NODE) {
        baseX = static_cast<float>(col) * m_cellWidth;
        baseY = static_cast<float>(row) * m_cellHeight;
    } else if (ref == DISP_CENTER) {
        baseX = static_cast<float>(m_cols - 1) * m_cellWidth * 0.5f;
        baseY = static_cast<float>(m_rows - 1) * m_cellHeight * 0.5f;
    }
    Vertex& v = At(col, row);
    v.x = baseX + dx;
    v.y = baseY + dy;
}

const Vertex* DistortionMesh::GetVertex(int col, int row) const {
    if (!InRange(col, row)) return nullptr;
    // Row-major: with 4 columns, (1, 2) is element 9.
    return &m_vertices[static_cast<std::size_t>(row * m_cols + col)];
}
