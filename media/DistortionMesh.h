#pragma once
// A texture rectangle drawn through a grid of vertices that can be moved and coloured one by one (wobbling
// pictures). The grid is cols x rows vertices; positions are relative to the mesh's top-left corner.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <cstdint>
#include <vector>

class DistortionMesh {
public:
    // Displacement references of SetDisplacement.
    static constexpr int DISP_NODE = 0;    // relative to the vertex's own grid node
    static constexpr int DISP_TOPLEFT = 1; // absolute within the mesh
    static constexpr int DISP_CENTER = 2;  // relative to the mesh centre

    // Fewer than 2 columns or rows are taken as 2.
    DistortionMesh(int cols, int rows);

    void SetTexture(HTEXTURE texture) { m_quad.tex = texture; }
    void SetBlendMode(int blend) { m_quad.blend = blend; }
    // Sets the rectangle of the texture the mesh shows and puts every vertex back on its grid node.
    void SetTextureRect(float x, float y, float w, float h);
    // Every vertex back to its grid node with that colour and z.
    void Clear(std::uint32_t color = 0xFFFFFFFF, float z = 0.5f);
    void RenderAt(const Vector2& pos);
    void Render(float x, float y) { RenderAt({x, y}); }
    // Out-of-range columns or rows are ignored.
    void SetColor(int col, int row, std::uint32_t color);
    void SetZ(int col, int row, float z);
    void SetDisplacement(int col, int row, float dx, float dy, int ref);

    HTEXTURE GetTexture() const { return m_quad.tex; }
    int GetBlendMode() const { return m_quad.blend; }
    int GetCols() const { return m_cols; }
    int GetRows() const { return m_rows; }
    float GetCellWidth() const { return m_cellWidth; }
    float GetCellHeight() const { return m_cellHeight; }
    // The vertex at (col, row), or null out of range.
    const Vertex* GetVertex(int col, int row) const;

private:
    bool InRange(int col, int row) const { return col >= 0 && row >= 0 && col < m_cols && row < m_rows; }
    Vertex& At(int col, int row) { return m_vertices[static_cast<std::size_t>(row * m_cols + col)]; }

    std::vector<Vertex> m_vertices;
    int m_rows;
    int m_cols;
    float m_cellWidth = 0.0f, m_cellHeight = 0.0f;
    float m_texX = 0.0f, m_texY = 0.0f, m_texW = 0.0f, m_texH = 0.0f;
    Quad m_quad;
    EngineRef m_engine;
};
