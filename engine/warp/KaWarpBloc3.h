#pragma once
// KaWarpBloc3: a textured quad of a cube face, drawn as a four-corner
// triangle strip. Exit records carry lists of them for the scene
// description.
#include <cstdint>

#include "render/Ka3DTexture.h"
#include "foundation/KaColor.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaVector.h"

class KaWarpBloc3
{
public:
    KaWarpBloc3();
    KaWarpBloc3(const KaWarpBloc3& other);
    KaWarpBloc3& operator=(const KaWarpBloc3& other);
    virtual ~KaWarpBloc3();

    // Texture (when there is one), vertex and texture-coordinate arrays,
    // the colours when the block has them; indices as a strip.
    virtual void draw();
    // Copies placement, texture reference, vertices, texture coordinates
    // and indices; the colours only when the other block has some (a block
    // keeps its own otherwise).
    virtual void assign(const KaWarpBloc3& other);
    // Same texture object, same vertices, texture coordinates (bytewise) and
    // indices; colours absent on both or equal on both. The placement is
    // not compared.
    virtual bool equals(const KaWarpBloc3& other) const;

    // Makes the colour array when needed and stores the four corners.
    void setColors(const KaColor colors[4]);
    // No colours and no texture afterwards.
    void clear();

    const KaColor* colors() const { return m_colors; }

    // Copied with the block; nothing reads them.
    int32_t placement[4];
    KaIntrusivePtr<Ka3DTexture> texture;
    KaVector3f32 vertices[4];
    KaVector2f32 texCoords[4];
    uint16_t indices[4];

private:
    // Four colours, or null; made on first use, every corner opaque black.
    KaColor* m_colors;
};
