/*
 * Holds one textured quad and draws it from client-side arrays. The colour array is optional and
 * owned by the block: setColors makes it, copies get their own through assign, and clear or the
 * destructor frees it. The texture is held by reference, and equals compares which object it is
 * rather than its contents.
 */
#include "KaWarpBloc3.h"

#include <cstring>

#include <GL/gl.h>

#include "render/KaRenderer.h"

KaWarpBloc3::KaWarpBloc3() : placement{6, 0, 0, 0}, indices{0, 1, 2, 3}, m_colors(nullptr)
{
}

// Delegating sets m_colors to null first; setColors, reached through assign, tests that pointer
// before it allocates.
KaWarpBloc3::KaWarpBloc3(const KaWarpBloc3& other) : KaWarpBloc3()
{
    assign(other);
}

KaWarpBloc3& KaWarpBloc3::operator=(const KaWarpBloc3& other)
{
    assign(other);
    return *this;
}

KaWarpBloc3::~KaWarpBloc3()
{
    delete[] m_colors;
}

void KaWarpBloc3::assign(const KaWarpBloc3& other)
{
    if (&other == this)
        return;
    std::memcpy(placement, other.placement, sizeof placement);
    texture = other.texture;
    for (int i = 0; i < 4; ++i) {
        vertices[i] = other.vertices[i];
        texCoords[i] = other.texCoords[i];
        indices[i] = other.indices[i];
    }
    if (other.m_colors)
        setColors(other.m_colors);
}

bool KaWarpBloc3::equals(const KaWarpBloc3& other) const
{
    if (texture.get() != other.texture.get())
        return false;
    if (std::memcmp(vertices, other.vertices, sizeof vertices) != 0
        || std::memcmp(texCoords, other.texCoords, sizeof texCoords) != 0
        || std::memcmp(indices, other.indices, sizeof indices) != 0)
        return false;
    // Past this test both blocks have colours, so the loop can read both arrays.
    if (!m_colors || !other.m_colors)
        return !m_colors && !other.m_colors;
    for (int i = 0; i < 4; ++i)
        if (!(m_colors[i] == other.m_colors[i]))
            return false;
    return true;
}

void KaWarpBloc3::setColors(const KaColor colors[4])
{
    if (!m_colors)
        m_colors = new KaColor[4];
    for (int i = 0; i < 4; ++i)
        m_colors[i] = colors[i];
}

void KaWarpBloc3::clear()
{
    delete[] m_colors;
    // Null again, so a later setColors allocates and the destructor does not free the array twice.
    m_colors = nullptr;
    texture = KaIntrusivePtr<Ka3DTexture>();
}

void KaWarpBloc3::draw()
{
    KaRenderer* renderer = KaRenderer::instance();
    if (texture) {
        renderer->enableTexture();
        texture->bind();
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    if (m_colors)
        glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The strides are packed sizes in bytes: 12 for three floats, 8 for two, 4 for four colour
    // bytes.
    glVertexPointer(3, GL_FLOAT, 12, vertices);
    glTexCoordPointer(2, GL_FLOAT, 8, texCoords);
    if (m_colors)
        glColorPointer(4, GL_UNSIGNED_BYTE, 4, m_colors);
    // The default indices 0, 1, 2, 3 give the triangles 0-1-2 and 1-2-3.
    glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, indices);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (m_colors)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (texture)
        renderer->disableTexture();
}
