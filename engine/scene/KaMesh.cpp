/*
 * Holds a mesh as vertex, index, colour and material arrays and draws it through OpenGL client
 * arrays. The arrays as loaded are the rest pose; vertex animation and skinning write a second
 * pair, updatedVertices and updatedNormals, which drawing and the getters prefer while it is not
 * empty. setup comes first, because it sizes the arrays that the setters then fill, and writes
 * beyond a size are dropped. When drawing, opaque parts are painted at once, while transparent
 * ones go to the renderer's queue unless queueTransparent is off.
 */
#include "KaMesh.h"

#include <GL/gl.h>

#include "KaModelVertexAnimation.h"

namespace {

// Reading past the end gives a default T, so the getters need no range check of their own.
template <class T>
T at(const KaArrayImplementation<T>& array, unsigned int i)
{
    return i < array.size ? array.data[i] : T();
}

template <class T>
void put(KaArrayImplementation<T>& array, unsigned int i, const T& value)
{
    if (i < array.size)
        array.data[i] = value;
}

} // namespace

// mode goes to glDrawElements as it is, so a mesh draws as GL_POINTS (0) until setup or assign
// sets another.
KaMesh::KaMesh()
    : drawNormals(false),
      hasAlpha(false),
      queueTransparent(true),
      extraValue(0),
      mode(0),
      useOwnMatrix(false),
      textureEnvMode(GL_MODULATE)
{
}

KaMesh::KaMesh(const KaMesh& other) : KaMesh()
{
    assign(other);
}

KaMesh::~KaMesh()
{
    clear();
}

// primitiveType is the OpenGL mode plus one: 5 becomes 4, GL_TRIANGLES. A value outside 1 to 7
// keeps the mode from before, as clear() does not touch it. Normals, texture coordinates, colours
// and face counts stay empty until their first setter call.
void KaMesh::setup(uint32_t vertexCount, uint32_t indexCount, uint32_t primitiveType,
                   uint32_t materialCount, uint32_t value)
{
    clear();
    extraValue = value;
    vertices.resize(vertexCount);
    indices.resize(indexCount);
    materials.resize(materialCount);
    matrixIndices.resize(vertexCount);
    if (primitiveType >= 1 && primitiveType <= 7)
        mode = int(primitiveType) - 1;
}

// Empties the data only; mode, queueTransparent, the texture environment and the own matrix
// survive. hasAlpha goes too, since it describes the colours being dropped.
void KaMesh::clear()
{
    updatedVertices.clear();
    updatedNormals.clear();
    vertices.clear();
    normals.clear();
    textureCoords.clear();
    colors.clear();
    indices.clear();
    facesPerMaterial.clear();
    matrixIndices.clear();
    materials.clear();
    hasAlpha = false;
}

void KaMesh::resetSwitches()
{
    drawNormals = false;
    hasAlpha = false;
    queueTransparent = true;
    mode = 0;
    textureEnvMode = GL_MODULATE;
}

// Inverse of the mapping in setup; 0 stands for a mode that setup could not have set.
int KaMesh::primitiveType() const
{
    return (mode >= 0 && mode <= 6) ? mode + 1 : 0;
}

// Reads the animated position if there is one, while setVertex writes the rest pose: after
// skinning, a vertex just set shows up here only once the pose is computed again or cleared.
KaVector3f32 KaMesh::vertex(unsigned int i) const
{
    return at(vertexSource(), i);
}

KaVector3f32 KaMesh::normal(unsigned int i) const
{
    return at(normalSource(), i);
}

void KaMesh::setVertex(unsigned int i, const KaVector3f32& v)
{
    put(vertices, i, v);
}

void KaMesh::setNormal(unsigned int i, const KaVector3f32& n)
{
    // Normals are optional and sized on first use, one per vertex, so the vertices must be in
    // place before. Texture coordinates and colours work the same way.
    normals.resize(vertices.size);
    put(normals, i, n);
}

KaVector2f32 KaMesh::textureCoord(unsigned int i) const
{
    return at(textureCoords, i);
}

void KaMesh::setTextureCoord(unsigned int i, const KaVector2f32& uv)
{
    textureCoords.resize(vertices.size);
    put(textureCoords, i, uv);
}

KaColor KaMesh::color(unsigned int i) const
{
    return at(colors, i);
}

// hasAlpha is only ever raised here: painting an opaque colour over a translucent one does not
// lower it.
void KaMesh::setVertexColor(unsigned int i, const KaColor& c)
{
    if (c.a < 255)
        hasAlpha = true;
    colors.resize(vertices.size);
    put(colors, i, c);
}

uint16_t KaMesh::index(unsigned int i) const
{
    return at(indices, i);
}

void KaMesh::setIndex(unsigned int i, uint16_t v)
{
    put(indices, i, v);
}

uint16_t KaMesh::matrixIndex(unsigned int i) const
{
    return at(matrixIndices, i);
}

void KaMesh::setMatrixIndex(unsigned int i, uint16_t v)
{
    put(matrixIndices, i, v);
}

// Needs the materials first, as their number sets the size. Once this array is not empty, draw()
// goes part by part instead of drawing all indices with material 0.
void KaMesh::setFacesPerMaterial(unsigned int i, uint16_t n)
{
    facesPerMaterial.resize(materials.size());
    put(facesPerMaterial, i, n);
}

void KaMesh::setMaterial(unsigned int i, const KaMaterial& m)
{
    if (i < materials.size())
        materials[i] = m;
}

const KaMaterial& KaMesh::materialAt(unsigned int i) const
{
    const KaArray<KaMaterial>& list = materials;
    // The array's own default element is returned out of range, because a reference needs
    // something that outlives the call.
    return i < list.size() ? list[i] : list.storage().defaultElement;
}

void KaMesh::defaultMaterial(const KaIntrusivePtr<Ka3DTexture>& texture)
{
    const int materialMode = (!texture || texture->hasAlpha()) ? 1 : 0;
    materials.clear();
    materials.pushBack(KaMaterial(texture, materialMode));
}

// Makes room for skin(), which does not resize and writes no more than these arrays hold.
void KaMesh::resizeUpdated(uint32_t n)
{
    updatedVertices.resize(n);
    updatedNormals.resize(n);
}

// A part beyond the materials is judged by the vertex colours alone. Otherwise translucent vertex
// colours, material mode 1 or an ambient or diffuse alpha below 255 is enough: opaque colours and
// mode 0 with a diffuse alpha of 128 give true.
bool KaMesh::isTransparent(unsigned int part) const
{
    const bool r = hasAlpha && colors.size != 0;
    const KaArray<KaMaterial>& list = materials;
    if (part >= list.size())
        return r;
    const KaMaterial& m = list[part];
    // Decided before the rest, so a material with textureGeneration counts as opaque even with
    // translucent vertex colours.
    if (m.textureGeneration)
        return false;
    return r || m.mode == 1 || m.ambient.a != 255 || m.diffuse.a != 255;
}

// Wider than !isTransparent: it also accepts a part that is transparent only through material mode
// 1, when both alphas are 255 and its texture is opaque.
bool KaMesh::paintsOpaquely(unsigned int part) const
{
    if (!isTransparent(part))
        return true;
    if (part >= materials.size() || (hasAlpha && colors.size != 0))
        return false;
    const KaMaterial& m = materials[part];
    return m.mode == 1 && m.ambient.a == 255 && m.diffuse.a == 255 && m.texture && m.texture->isOpaque();
}

void KaMesh::skin(const KaArray<KaMatrix4x4>* boneMatrices, const KaArray<KaMatrix4x4>* blendedMatrices)
{
    skinTo(updatedVertices, updatedNormals, boneMatrices, blendedMatrices);
}

// Reads the rest pose and writes elsewhere, so repeated skinning does not pile up. The caller
// sizes the outputs; the shorter of source and output limits each loop.
void KaMesh::skinTo(KaArrayImplementation<KaVector3f32>& positions,
                    KaArrayImplementation<KaVector3f32>& normalsOut,
                    const KaArray<KaMatrix4x4>* boneMatrices,
                    const KaArray<KaMatrix4x4>* blendedMatrices) const
{
    const unsigned int boneCount = boneMatrices ? boneMatrices->size() : 0;
    const unsigned int blendedCount = blendedMatrices ? blendedMatrices->size() : 0;
    const KaMatrix4x4 identity;
    auto matrixOf = [&](unsigned int v) -> const KaMatrix4x4& {
        const unsigned int k = at(matrixIndices, v);
        if (k < boneCount)
            return (*boneMatrices)[k];
        // Matrix indices run through the bones and then on into the blended matrices. With 10
        // bones and 4 blended, index 12 is blended matrix 2 and 14 gets the identity. k is at
        // least boneCount here, so the unsigned difference cannot wrap.
        if (k - boneCount < blendedCount)
            return (*blendedMatrices)[k - boneCount];
        return identity;
    };
    const unsigned int positionCount = vertices.size < positions.size ? vertices.size : positions.size;
    for (unsigned int v = 0; v < positionCount; ++v)
        positions.data[v] = matrixOf(v).transformAffine(vertices.data[v]);
    const unsigned int normalCount = normals.size < normalsOut.size ? normals.size : normalsOut.size;
    for (unsigned int v = 0; v < normalCount; ++v)
        normalsOut.data[v] = matrixOf(v).transformDirection(normals.data[v]);
}

// Vertices the animation does not cover keep their rest position, so a null animation yields the
// rest pose. Normals are not animated, only copied.
void KaMesh::applyVertexAnimation(const KaIntrusivePtr<KaModelVertexAnimation>& animation)
{
    updatedVertices.resize(vertices.size);
    updatedNormals.resize(normals.size);
    unsigned int held = 0;
    const KaVector3f32* animated = nullptr;
    if (animation) {
        // Computed once: the array is shared and rewritten by every call.
        const KaArray<KaVector3f32>& positions = animation->verticesAtCurrentTime();
        held = positions.size();
        animated = positions.data();
    }
    for (unsigned int v = 0; v < updatedVertices.size; ++v)
        updatedVertices.data[v] = v < held ? animated[v] : vertices.data[v];
    for (unsigned int v = 0; v < updatedNormals.size; ++v)
        updatedNormals.data[v] = normals.data[v];
}

void KaMesh::applySkinning(const KaArray<KaMatrix4x4>* boneMatrices,
                           const KaArray<KaMatrix4x4>* blendedMatrices)
{
    // A hidden mesh skips the work and keeps its last pose.
    if (!worldVisible())
        return;
    if (!boneMatrices) {
        // Without bones the emptied arrays make vertexSource and normalSource fall back to the
        // rest pose.
        updatedVertices.clear();
        updatedNormals.clear();
        return;
    }
    updatedVertices.resize(vertices.size);
    updatedNormals.resize(normals.size);
    skin(boneMatrices, blendedMatrices);
}

// Copies the node's own values and the mesh data, but neither parent nor children. The animated
// pose is not taken over, so the copy starts in the rest pose, and drawNormals is off.
KaMesh& KaMesh::assign(const KaMesh& other)
{
    if (&other == this)
        return *this;
    clear();
    resetSwitches();

    m_name = other.m_name;
    m_visible = other.m_visible;
    m_position = other.m_position;
    m_size = other.m_size;
    m_scale = other.m_scale;
    m_rotation = other.m_rotation;
    // The fields above were written directly, past the setters, so the cached world matrix has to
    // be marked by hand.
    m_worldMatrixStale = true;
    m_color = other.m_color;
    m_colorInheritance = other.m_colorInheritance;

    materials = other.materials;
    hasAlpha = other.hasAlpha;
    queueTransparent = other.queueTransparent;
    mode = other.mode;
    vertices = other.vertices;
    normals = other.normals;
    textureCoords = other.textureCoords;
    colors = other.colors;
    indices = other.indices;
    extraValue = other.extraValue;
    facesPerMaterial = other.facesPerMaterial;
    matrixIndices = other.matrixIndices;
    textureEnvMode = other.textureEnvMode;
    useOwnMatrix = other.useOwnMatrix;
    ownMatrix = other.ownMatrix;
    return *this;
}

// Overwrites every vertex colour with the node's world colour, which is read after the base class
// has stored the new one. Without vertices only the node's colour changes.
void KaMesh::setColor(const KaColor& color)
{
    Ka3DObject2::setColor(color);
    if (vertices.size == 0)
        return;
    const KaColor world = worldColor();
    colors.resize(vertices.size);
    for (unsigned int i = 0; i < colors.size; ++i)
        colors.data[i] = world;
    if (world.a < 255)
        hasAlpha = true;
}

const KaArrayImplementation<KaVector3f32>& KaMesh::vertexSource() const
{
    return updatedVertices.size ? updatedVertices : vertices;
}

const KaArrayImplementation<KaVector3f32>& KaMesh::normalSource() const
{
    return updatedNormals.size ? updatedNormals : normals;
}

// Holds pointers into the mesh's arrays, not copies, so resizing or clearing those arrays
// invalidates it.
KaRenderer::TransparentMeshSource KaMesh::transparentSource() const
{
    const KaArrayImplementation<KaVector3f32>& v = vertexSource();
    const KaArrayImplementation<KaVector3f32>& n = normalSource();
    const KaArray<KaMaterial>& list = materials;
    // The list's storage is read only when it holds a material: without,
    // its data is one more cold line a mesh would wait on.
    const unsigned int materialCount = list.size();
    // Made whole at once: every mesh a frame draws makes one.
    return KaRenderer::TransparentMeshSource{mode,
                                             indices.data,
                                             indices.size,
                                             v.data,
                                             v.size,
                                             n.data,
                                             n.size,
                                             textureCoords.data,
                                             textureCoords.size,
                                             colors.data,
                                             colors.size,
                                             materialCount ? list.data() : nullptr,
                                             materialCount,
                                             queueTransparent,
                                             textureEnvMode};
}

void KaMesh::draw()
{
    if (!worldVisible())
        return;
    KaRenderer* renderer = KaRenderer::instance();
    // What is read once the matrix is made is fetched meanwhile.
    __builtin_prefetch(indices.data);
    __builtin_prefetch(vertexSource().data);
    __builtin_prefetch(colors.data);
    const KaArray<KaMaterial>& list = materials;
    const unsigned int materialCount = list.size();
    const KaMatrix4x4 model = useOwnMatrix ? ownMatrix : worldTransformationMatrix();
    // A whole mesh handed to the transparent queue draws nothing here: the
    // queue only needs the model-view matrix, neither OpenGL's nor the
    // renderer's stack.
    if (facesPerMaterial.size == 0 && queueTransparent && isTransparent(0)) {
        // The current matrix read in place, not copied out.
        const KaMatrix4x4 modelView = renderer->matrixStack(renderer->matrixMode()).top() * model;
        // The zeros stand where the call further down passes start face, face count and material
        // index.
        renderer->addTransparentMesh(transparentSource(), 0, 0, 0, &modelView);
        return;
    }
    renderer->pushMatrix();
    renderer->multiplyMatrix(model);

    const KaArrayImplementation<KaVector3f32>& vertexArray = vertexSource();
    const KaArrayImplementation<KaVector3f32>& normalArray = normalSource();
    // The two arrays may differ in length; only parts that have both a face count and a material
    // are drawn.
    const unsigned int partCount =
        facesPerMaterial.size < materialCount ? facesPerMaterial.size : materialCount;

    // Transparent parts go to the renderer's queue, unless the mesh draws
    // them itself (queueTransparent off): then they are drawn below, once.
    if (facesPerMaterial.size != 0) {
        if (queueTransparent) {
            const KaRenderer::TransparentMeshSource source = transparentSource();
            unsigned int s = 0;
            for (unsigned int i = 0; i < partCount; ++i) {
                const unsigned int f = facesPerMaterial.data[i];
                if (f == 0)
                    continue;
                // No matrix is passed here, unlike above: the model matrix is already multiplied
                // onto the renderer's stack.
                if (isTransparent(i))
                    renderer->addTransparentMesh(source, s, f, int(i));
                // Queued or not, a part's faces count, or later parts would start at the wrong
                // index. Face counts 4, 0, 6 put part 2 at face 4, index 12.
                s += f;
            }
        }
    }

    renderer->setMatrixMode(1);
    glPushMatrix();
    // Loaded, not multiplied: the renderer's matrix already contains the whole chain. The push
    // above keeps OpenGL's own matrix for the end.
    glLoadMatrixf(renderer->currentMatrix().m);

    glEnableClientState(GL_VERTEX_ARRAY);
    if (normalArray.size)
        glEnableClientState(GL_NORMAL_ARRAY);
    if (colors.size)
        glEnableClientState(GL_COLOR_ARRAY);
    // The strides assume tightly packed elements: 12 bytes for three floats, 8 for two, 4 for a
    // colour stored as r, g, b, a bytes. Changing those types' layout breaks the drawing.
    glVertexPointer(3, GL_FLOAT, 12, vertexArray.data);
    if (normalArray.size)
        glNormalPointer(GL_FLOAT, 12, normalArray.data);
    if (textureCoords.size)
        glTexCoordPointer(2, GL_FLOAT, 8, textureCoords.data);
    if (colors.size)
        glColorPointer(4, GL_UNSIGNED_BYTE, 4, colors.data);

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textureEnvMode);
    const bool scissor = renderer->isScissorEnabled();
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(renderer->scissorX(), renderer->scissorY(), renderer->scissorWidth(),
                  renderer->scissorHeight());
    }

    // A textured material turns the coordinate array on; without
    // coordinates of our own it would read someone else's.
    auto applyMaterial = [&](const KaMaterial& m) {
        m.apply();
        if (!textureCoords.size)
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    };
    auto endMaterial = [&]() {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        renderer->disableTexture();
    };

    // Nothing to draw from without vertices.
    const bool drawable = vertexArray.size != 0 && indices.size != 0;
    if (facesPerMaterial.size != 0) {
        unsigned int s = 0;
        for (unsigned int i = 0; i < partCount; ++i) {
            const unsigned int f = facesPerMaterial.data[i];
            if (f == 0)
                continue;
            // The exact opposite of the queueing test above, so no part is drawn twice or left
            // out.
            if (!isTransparent(i) || !queueTransparent) {
                applyMaterial(list[i]);
                // Only the indices the mesh holds.
                const unsigned int start = 3u * s;
                if (drawable && start < indices.size) {
                    const unsigned int left = indices.size - start;
                    // With 30 indices, a part of 4 faces from face 8 starts at index 24 and wants
                    // 12, but only 6 are left, so 6 are drawn.
                    const unsigned int n = 3u * f < left ? 3u * f : left;
                    glDrawElements(GLenum(mode), GLsizei(n), GL_UNSIGNED_SHORT, indices.data + start);
                }
                endMaterial();
            }
            s += f;
        }
    } else {
        // One material for all indices; a transparent mesh gets here only with queueTransparent
        // off.
        if (materialCount)
            applyMaterial(list[0]);
        if (drawable)
            glDrawElements(GLenum(mode), GLsizei(indices.size), GL_UNSIGNED_SHORT, indices.data);
        if (materialCount)
            endMaterial();
    }

    if (scissor)
        glDisable(GL_SCISSOR_TEST);
    // Back to OpenGL's default, so this mesh's mode does not leak into what is drawn next.
    // Disabling arrays that were never enabled is harmless.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);

    // Each line runs from a vertex to vertex plus normal in the mesh's own space, so this must
    // come before the matrix is popped. Lighting is off so that the lines show plain white.
    if (drawNormals && normalArray.size) {
        glDisable(GL_LIGHTING);
        renderer->setCurrentColor(KaColor(255, 255, 255, 255));
        const unsigned int n = vertexArray.size < normalArray.size ? vertexArray.size : normalArray.size;
        glBegin(GL_LINES);
        for (unsigned int v = 0; v < n; ++v) {
            const KaVector3f32 p = vertexArray.data[v];
            const KaVector3f32 q = p + normalArray.data[v];
            glVertex3f(p.x, p.y, p.z);
            glVertex3f(q.x, q.y, q.z);
        }
        glEnd();
    }

    // Selected again so that the pop meets the stack that was pushed, whatever mode the material
    // code left behind.
    renderer->setMatrixMode(1);
    glPopMatrix();
    renderer->popMatrix();
}
