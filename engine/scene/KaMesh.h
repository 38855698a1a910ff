#pragma once
// The engine's drawable geometry: a scene node holding vertex arrays, 16-bit
// indices and one material per part, drawn with client-side vertex arrays.
// Opaque parts draw at once; transparent ones go to the renderer's sorted
// end-of-frame queue.
#include <cstdint>

#include "Ka3DObject2.h"
#include "foundation/KaArray.h"
#include "render/KaMaterial.h"
#include "foundation/KaMatrix4x4.h"
#include "render/KaRenderer.h"

class KaModelVertexAnimation;

class KaMesh : public Ka3DObject2
{
public:
    KaMesh();
    // A new node, then assign.
    KaMesh(const KaMesh& other);
    KaMesh& operator=(const KaMesh& other) { return assign(other); }
    ~KaMesh() override;

    // Vertex, index and matrix-index arrays sized, materialCount materials
    // (new ones default), mode = primitiveType - 1 for types 1 to 7.
    void setup(uint32_t vertexCount, uint32_t indexCount, uint32_t primitiveType,
               uint32_t materialCount, uint32_t value);
    // Frees every array, empties the materials and clears hasAlpha; the
    // mode, the matrix and the switches stay.
    void clear();
    // drawNormals and hasAlpha off, queueTransparent on, mode 0, texture
    // environment GL_MODULATE.
    void resetSwitches();
    // mode + 1 for modes 0 to 6, else 0.
    int primitiveType() const;

    bool hasColors() const { return colors.size != 0; }
    bool hasTextureCoords() const { return textureCoords.size != 0; }

    // Element accessors. An index beyond its array reads a zero value and
    // writes nothing.
    KaVector3f32 vertex(unsigned int i) const;
    KaVector3f32 normal(unsigned int i) const;
    void setVertex(unsigned int i, const KaVector3f32& v);
    // The normals are sized to the vertex count first.
    void setNormal(unsigned int i, const KaVector3f32& n);
    KaVector2f32 textureCoord(unsigned int i) const;
    void setTextureCoord(unsigned int i, const KaVector2f32& uv);
    // The node's own colour stays reachable beside the vertex colours.
    using Ka3DObject2::color;
    KaColor color(unsigned int i) const;
    // Sets hasAlpha for an alpha below 255; colours sized to the vertex count.
    void setVertexColor(unsigned int i, const KaColor& c);
    uint16_t index(unsigned int i) const;
    void setIndex(unsigned int i, uint16_t v);
    uint16_t matrixIndex(unsigned int i) const;
    void setMatrixIndex(unsigned int i, uint16_t v);
    // Face counts sized to the material count first.
    void setFacesPerMaterial(unsigned int i, uint16_t n);
    void setMaterial(unsigned int i, const KaMaterial& m);
    // Material i, or a default material when i is not below the count.
    const KaMaterial& materialAt(unsigned int i) const;
    // Exactly one material with that texture: mode 1 when there is none or
    // its image has alpha, else mode 0.
    void defaultMaterial(const KaIntrusivePtr<Ka3DTexture>& texture);
    void resizeUpdated(uint32_t n);

    bool isTransparent(unsigned int part) const;
    // Whether the part paints every pixel it covers opaquely: not
    // transparent, or only by modulating a texture whose texels are all
    // opaque (it still draws in the transparent order).
    bool paintsOpaquely(unsigned int part) const;

    // Skins the vertices and normals into the updated arrays: each vertex by
    // its matrix index, into the bone matrices, then the blended ones, else
    // the identity.
    void skin(const KaArray<KaMatrix4x4>* boneMatrices, const KaArray<KaMatrix4x4>* blendedMatrices);
    // The same into other arrays: as many positions and normals as both
    // sides hold.
    void skinTo(KaArrayImplementation<KaVector3f32>& positions,
                KaArrayImplementation<KaVector3f32>& normalsOut,
                const KaArray<KaMatrix4x4>* boneMatrices,
                const KaArray<KaMatrix4x4>* blendedMatrices) const;

    // Stores the colour and announces it; a mesh with vertices then takes the
    // world colour on every vertex.
    void setColor(const KaColor& color) override;
    void draw() override;

    // The animation's current positions become the deformed positions and
    // the normals are copied beside them. Positions the animation does not
    // hold (it was made for fewer vertices) keep the mesh's own.
    virtual void applyVertexAnimation(const KaIntrusivePtr<KaModelVertexAnimation>& animation);
    // Null bone matrices free the updated arrays, so the rest pose draws again.
    virtual void applySkinning(const KaArray<KaMatrix4x4>* boneMatrices = nullptr,
                               const KaArray<KaMatrix4x4>* blendedMatrices = nullptr);
    // Shares the materials, copies the arrays and the switches; the node
    // part takes the source's name, visibility, placement and colour.
    virtual KaMesh& assign(const KaMesh& other);

    // What the renderer's transparent queue reads of this mesh.
    KaRenderer::TransparentMeshSource transparentSource() const;

    KaArray<KaMaterial> materials;
    bool drawNormals;
    bool hasAlpha;
    // Transparent parts go to the renderer's queue; off, they draw at once.
    bool queueTransparent;
    // Stored and copied, not interpreted.
    uint32_t extraValue;
    // OpenGL primitive mode, 0 (GL_POINTS) to 6 (GL_TRIANGLE_FAN).
    int mode;
    bool useOwnMatrix;
    KaMatrix4x4 ownMatrix;
    KaArrayImplementation<KaVector3f32> updatedVertices;
    KaArrayImplementation<KaVector3f32> updatedNormals;
    KaArrayImplementation<KaVector3f32> vertices;
    KaArrayImplementation<KaVector3f32> normals;
    KaArrayImplementation<KaVector2f32> textureCoords;
    KaArrayImplementation<KaColor> colors;
    KaArrayImplementation<uint16_t> indices;
    KaArrayImplementation<uint16_t> facesPerMaterial;
    KaArrayImplementation<uint16_t> matrixIndices;
    int textureEnvMode;

private:
    // What draw and the queue use: the deformed arrays when there are any.
    const KaArrayImplementation<KaVector3f32>& vertexSource() const;
    const KaArrayImplementation<KaVector3f32>& normalSource() const;
};
