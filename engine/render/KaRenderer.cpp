#include "KaRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/KaLog.h"

// ---------------------------------------------------------------------------
// KaMatrixStack

KaMatrixStack::KaMatrixStack()
{
    m_matrices.pushBack(KaMatrix4x4());
}

KaMatrix4x4& KaMatrixStack::top()
{
    return m_matrices[m_matrices.size() - 1];
}

const KaMatrix4x4& KaMatrixStack::top() const
{
    return m_matrices[m_matrices.size() - 1];
}

void KaMatrixStack::push()
{
    // Copied first: growing the array moves the element being copied.
    KaMatrix4x4 copy = top();
    m_matrices.pushBack(copy);
}

void KaMatrixStack::pop()
{
    if (m_matrices.size() > 1)
        m_matrices.remove(m_matrices.size() - 1);
}

void KaMatrixStack::loadIdentity()
{
    top() = KaMatrix4x4();
}

void KaMatrixStack::load(const KaMatrix4x4& m)
{
    top() = m;
}

void KaMatrixStack::multiply(const KaMatrix4x4& m)
{
    top() = top() * m;
}

void KaMatrixStack::translate(const KaVector3f32& v)
{
    top().translate(v);
}

void KaMatrixStack::scale(const KaVector3f32& v)
{
    top().scale(v);
}

void KaMatrixStack::rotate(float angle, const KaVector3f32& axis)
{
    top().rotate(axis, angle);
}

// ---------------------------------------------------------------------------
// KaRenderer

namespace {

KaRenderer* g_renderer = nullptr;

KaString glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return KaString(text ? reinterpret_cast<const char*>(text) : "");
}

} // namespace

KaRenderer* KaRenderer::instance()
{
    if (!g_renderer)
        g_renderer = new KaRenderer();
    return g_renderer;
}

void KaRenderer::deleteInstance()
{
    delete g_renderer;
    g_renderer = nullptr;
}

bool KaRenderer::CameraView::operator==(const CameraView& other) const
{
    return camera == other.camera && projectionType == other.projectionType &&
           std::memcmp(&nearPlane, &other.nearPlane, sizeof nearPlane) == 0 &&
           viewportX == other.viewportX && viewportY == other.viewportY &&
           viewportWidth == other.viewportWidth && viewportHeight == other.viewportHeight &&
           projection == other.projection;
}

KaRenderer::KaRenderer()
    : m_textureEnabled(false),
      m_matrixMode(1),
      m_recordCount(0),
      m_triangleCount(0),
      m_transparentDrawCount(0),
      m_loggedNoCamera(false),
      m_hasCurrentCamera(false),
      m_currentColor(0, 0, 0, 255),
      m_scissorEnabled(false),
      m_scissorRect{0, 0, 0, 0},
      m_renderMode(0),
      m_clearColor(0, 0, 0, 255)
{
}

KaRenderer::~KaRenderer()
{
}

void KaRenderer::init()
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_DONT_CARE);
    glClearDepth(1.0);
    glClearStencil(0);
    setClearColor(KaColor(0, 0, 0, 255));

    GLint stencilBits = 0;
    GLint depthBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    KaLog("[KaRenderer::init] Vendor : %s\n", glText(GL_VENDOR).c_str());
    KaLog("[KaRenderer::init] Renderer : %s\n", glText(GL_RENDERER).c_str());
    KaLog("[KaRenderer::init] Version : %s\n", glText(GL_VERSION).c_str());
    KaLog("[KaRenderer::init] Sentil buffer bits : %d\n", int(stencilBits));
    KaLog("[KaRenderer::init] Depth buffer bits : %d\n", int(depthBits));
    KaLog("[KaRenderer::init] Extensions : %s\n", glText(GL_EXTENSIONS).c_str());

    m_extensions.LoadExtensions();

    m_scissorEnabled = false;
    m_scissorRect = Rect{0, 0, 0, 0};
    m_currentColor = KaColor(255, 255, 255, 255);
}

void KaRenderer::reset()
{
    glFinish();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    m_matrixMode = 0;
    m_matrixStacks[0].loadIdentity();
    glMatrixMode(GL_MODELVIEW);
    m_matrixMode = 1;
    m_matrixStacks[1].loadIdentity();
}

KaString KaRenderer::glVendor() const
{
    return glText(GL_VENDOR);
}

KaString KaRenderer::glRenderer() const
{
    return glText(GL_RENDERER);
}

bool KaRenderer::isMissingDriver(const KaString& vendor, const KaString& renderer)
{
    return vendor == "Microsoft Corporation" && renderer == "GDI Generic";
}

void KaRenderer::pushMatrix()
{
    glPushMatrix();
    currentStack().push();
}

void KaRenderer::popMatrix()
{
    glPopMatrix();
    currentStack().pop();
}

void KaRenderer::translate(float x, float y, float z)
{
    currentStack().translate(KaVector3f32(x, y, z));
}

void KaRenderer::scale(float x, float y, float z)
{
    currentStack().scale(KaVector3f32(x, y, z));
}

void KaRenderer::rotate(float angle, float x, float y, float z)
{
    currentStack().rotate(angle, KaVector3f32(x, y, z));
}

KaMatrix4x4 KaRenderer::currentMatrix() const
{
    return currentStack().top();
}

void KaRenderer::loadProjectionMatrix(const KaMatrix4x4& m)
{
    glMatrixMode(GL_PROJECTION);
    m_matrixMode = 0;
    m_matrixStacks[0].loadIdentity();
    m_matrixStacks[0].load(m);
    glMatrixMode(GL_MODELVIEW);
    m_matrixMode = 1;
    m_matrixStacks[1].loadIdentity();
}

void KaRenderer::loadProjection(const KaMatrix4x4& m)
{
    glMatrixMode(GL_PROJECTION);
    m_matrixMode = 0;
    m_matrixStacks[0].load(m);
    glLoadMatrixf(m.m);
    glMatrixMode(GL_MODELVIEW);
    m_matrixMode = 1;
    m_matrixStacks[1].loadIdentity();
}

const KaMatrixStack& KaRenderer::matrixStack(int mode) const
{
    return m_matrixStacks[(mode >= 0 && mode <= 2) ? mode : 1];
}

void KaRenderer::drawLine(const KaVector3f32& from, const KaVector3f32& to)
{
    glPushMatrix();
    glLoadMatrixf(currentStack().top().m);

    const GLfloat vertices[6] = {from.x, from.y, from.z, to.x, to.y, to.z};
    const GLfloat normals[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    const GLushort indices[2] = {0, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 12, vertices);
    glNormalPointer(GL_FLOAT, 12, normals);
    glDrawElements(GL_LINES, 2, GL_UNSIGNED_SHORT, indices);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);

    glPopMatrix();
}

void KaRenderer::clear(unsigned int mask)
{
    glClear(mask);
}

void KaRenderer::enableDepthTest()
{
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void KaRenderer::enableTexture()
{
    glEnable(GL_TEXTURE_2D);
    m_textureEnabled = true;
}

void KaRenderer::disableTexture()
{
    glDisable(GL_TEXTURE_2D);
    m_textureEnabled = false;
}

void KaRenderer::setClearColor(const KaColor& color)
{
    m_clearColor = color;
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

void KaRenderer::setCurrentColor(const KaColor& color)
{
    if (color == m_currentColor)
        return;
    glColor4ub(color.r, color.g, color.b, color.a);
    m_currentColor = color;
}

void KaRenderer::setMatrixMode(int mode)
{
    // The mode indexes the three stacks: anything else would reach past them.
    static const GLenum glModes[3] = {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE};
    if (mode < 0 || mode > 2) {
        KaLog("[KaRenderer::setMatrixMode] Invalid matrix mode %d.\n", mode);
        return;
    }
    glMatrixMode(glModes[mode]);
    m_matrixMode = mode;
}

void KaRenderer::loadMatrix(const float* m)
{
    if (m)
        glLoadMatrixf(m);
}

void KaRenderer::loadIdentity()
{
    currentStack().loadIdentity();
}

void KaRenderer::multiplyMatrix(const KaMatrix4x4& m)
{
    currentStack().multiply(m);
}

void KaRenderer::loadCurrentMatrix(const KaMatrix4x4& m)
{
    currentStack().load(m);
}

void KaRenderer::setViewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}

void KaRenderer::setScissorRect(int x, int y, int width, int height)
{
    m_scissorRect = Rect{x, y, width, height};
}

void KaRenderer::resetState()
{
    m_textureEnabled = false;
    clearCurrentCamera();
    emptyTransparentQueue();
    m_renderMode = 0;
}

void KaRenderer::setCurrentCamera(const CameraView& view)
{
    m_currentCamera = view;
    m_hasCurrentCamera = true;
}

void KaRenderer::clearCurrentCamera()
{
    m_currentCamera = CameraView();
    m_hasCurrentCamera = false;
}

// ---------------------------------------------------------------------------
// Transparent queue

namespace {

// Sort key of a view-space centroid for the camera's projection type.
float depthKey(const KaVector3f32& c, float nearPlane, int projectionType)
{
    const float dz = c.z - nearPlane;
    if (projectionType == 4)
        return dz * dz;
    const float d = c.x * c.x + c.y * c.y + dz * dz;
    return (projectionType == 2 || projectionType == 3) ? -d : d;
}

KaVector3f32 centroid(const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c)
{
    return KaVector3f32((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f);
}

// Largest number of queued vertices: their numbers, and the byte sizes of
// the arrays, must stay within 32 bits.
const unsigned int maxQueuedVertices = 0x0FFFFFFFu;

} // namespace

template <class T>
void KaRenderer::growTo(KaArrayImplementation<T>& array, unsigned int n)
{
    if (array.capacity < n) {
        const unsigned int grown = array.capacity + array.capacity / 2;
        array.reallocate(grown > n ? grown : n);
    }
    array.resize(n);
}

void KaRenderer::emptyTransparentQueue()
{
    m_recordCount = 0;
    m_triangleCount = 0;
    // Releases the records' textures; the room stays for the next frame.
    m_transparentRecords.resize(0);
}

namespace {

// An unsigned number that orders as compareTransparentMeshes orders keys:
// -0 as +0, NaN above everything.
uint32_t sortableKey(float key)
{
    if (std::isnan(key))
        return 0xFFFFFFFFu;
    if (key == 0.0f)
        key = 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &key, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

uint32_t recordOf(uint64_t orderEntry)
{
    return uint32_t(orderEntry & 0xFFFFFFFFu);
}

} // namespace

int KaRenderer::compareTransparentMeshes(const TransparentMeshProperties& a,
                                         const TransparentMeshProperties& b)
{
    const bool aNan = std::isnan(a.depthKey);
    const bool bNan = std::isnan(b.depthKey);
    if (aNan || bNan)
        return aNan == bNan ? 0 : (aNan ? 1 : -1);
    if (a.depthKey > b.depthKey)
        return 1;
    if (a.depthKey == b.depthKey)
        return 0;
    return -1;
}

void KaRenderer::addTransparentMesh(const TransparentMeshSource& mesh, unsigned int first,
                                    unsigned int count, int material)
{
    if (!m_hasCurrentCamera) {
        if (!m_loggedNoCamera)
            KaLog("[KaRenderer::addTransparentMesh] No current camera: transparent meshes are not drawn.\n");
        m_loggedNoCamera = true;
        return;
    }
    const float nearPlane = m_currentCamera.nearPlane;
    const int projectionType = m_currentCamera.projectionType;

    const bool strip = mesh.mode == GL_TRIANGLE_STRIP;
    if (mesh.mode != GL_TRIANGLES && !strip)
        return;
    if (!mesh.indices)
        return;
    unsigned int available = 0;
    if (strip)
        available = mesh.indexCount >= 3 ? mesh.indexCount - 2 : 0;
    else
        available = mesh.indexCount / 3;
    if (count == 0)
        count = available;
    // Only the triangles the indices hold.
    if (first >= available)
        return;
    if (count > available - first)
        count = available - first;
    if (count == 0)
        return;
    if (count > (maxQueuedVertices - 3u * m_triangleCount) / 3u) {
        KaLog("[KaRenderer::addTransparentMesh] Queue full: %u triangles dropped.\n", count);
        return;
    }

    const KaMaterial& mat = (material >= 0 && unsigned(material) < mesh.materialCount && mesh.materials)
                                ? mesh.materials[material]
                                : m_transparentRecords.defaultElement.material;
    const bool perTriangle = mesh.queueTransparent;
    const unsigned int base = 3u * m_triangleCount;
    const unsigned int vertexTotal = base + 3u * count;
    growTo(m_transparentVertices, vertexTotal);
    growTo(m_transparentNormals, vertexTotal);
    growTo(m_transparentTexCoords, vertexTotal);
    growTo(m_transparentColors, vertexTotal);
    growTo(m_transparentIndices, vertexTotal);
    const unsigned int firstRecord = m_recordCount;
    const unsigned int recordTotal = firstRecord + (perTriangle ? count : 1u);
    if (m_transparentRecords.capacity < recordTotal) {
        const unsigned int grown = m_transparentRecords.capacity + m_transparentRecords.capacity / 2;
        m_transparentRecords.reallocate(grown > recordTotal ? grown : recordTotal);
    }

    KaVector3f32* vertices = m_transparentVertices.data;
    KaVector3f32* normals = m_transparentNormals.data;
    KaVector2f32* texCoords = m_transparentTexCoords.data;
    KaColor* colors = m_transparentColors.data;
    const bool hasTexCoords = mesh.textureCoordCount != 0 && mesh.textureCoords;
    const bool hasColors = mesh.colorCount != 0 && mesh.colors;
    for (unsigned int j = 0; j < count; ++j) {
        const unsigned int t = first + j;
        for (unsigned int c = 0; c < 3; ++c) {
            const unsigned int i = mesh.indices[strip ? t + c : 3u * t + c];
            const unsigned int s = base + 3u * j + c;
            // A vertex number beyond an array reads nothing from it.
            vertices[s] = (mesh.vertices && i < mesh.vertexCount) ? mesh.vertices[i] : KaVector3f32();
            normals[s] = (mesh.normals && i < mesh.normalCount) ? mesh.normals[i] : KaVector3f32();
            if (hasTexCoords)
                texCoords[s] = i < mesh.textureCoordCount ? mesh.textureCoords[i] : KaVector2f32();
            colors[s] = (hasColors && i < mesh.colorCount) ? mesh.colors[i] : mat.diffuse;
        }
    }

    const KaMatrix4x4& m = m_matrixStacks[1].top();
    // What every record of this call shares; each is made as a copy of it.
    TransparentMeshProperties shared;
    shared.camera = m_currentCamera;
    shared.material = mat;
    shared.textureEnvMode = mesh.textureEnvMode;
    shared.hasVertexColors = hasColors;
    shared.scissorEnabled = m_scissorEnabled;
    shared.scissorRect[0] = m_scissorRect.x;
    shared.scissorRect[1] = m_scissorRect.y;
    shared.scissorRect[2] = m_scissorRect.width;
    shared.scissorRect[3] = m_scissorRect.height;
    shared.drawable = true;
    if (perTriangle) {
        shared.indexCount = 3;
        for (unsigned int j = 0; j < count; ++j) {
            const unsigned int s = base + 3u * j;
            for (unsigned int c = 0; c < 3; ++c) {
                vertices[s + c] = m.transformAffine(vertices[s + c]);
                normals[s + c] = m.transformDirection(normals[s + c]);
            }
            shared.firstVertex = s;
            shared.depthKey = depthKey(centroid(vertices[s], vertices[s + 1], vertices[s + 2]), nearPlane,
                                       projectionType);
            m_transparentRecords.pushBack(shared);
        }
    } else {
        shared.modelView = m;
        shared.firstVertex = base;
        shared.indexCount = 3u * count;
        shared.depthKey = depthKey(centroid(m.transformAffine(vertices[base]), m.transformAffine(vertices[base + 1]),
                                            m.transformAffine(vertices[base + 2])),
                                   nearPlane, projectionType);
        m_transparentRecords.pushBack(shared);
    }
    m_triangleCount += count;
    m_recordCount = m_transparentRecords.size;
}

void KaRenderer::mergeTransparentMeshes()
{
    if (m_transparentOrder.size == 0)
        return;
    TransparentMeshProperties* records = m_transparentRecords.data;
    TransparentMeshProperties* base = &records[recordOf(m_transparentOrder.data[0])];
    for (unsigned int k = 1; k < m_transparentOrder.size; ++k) {
        TransparentMeshProperties& r = records[recordOf(m_transparentOrder.data[k])];
        const bool same = r.camera == base->camera && r.material == base->material &&
                          r.textureEnvMode == base->textureEnvMode && r.modelView == base->modelView &&
                          r.hasVertexColors == base->hasVertexColors &&
                          r.scissorEnabled == base->scissorEnabled &&
                          std::memcmp(r.scissorRect, base->scissorRect, sizeof r.scissorRect) == 0;
        if (same) {
            base->indexCount += r.indexCount;
            r.drawable = false;
        } else {
            base = &r;
        }
    }
}

void KaRenderer::renderTransparentMeshes()
{
    m_transparentDrawCount = 0;
    if (m_triangleCount == 0 || m_recordCount == 0) {
        emptyTransparentQueue();
        return;
    }
    glDepthMask(GL_FALSE);

    TransparentMeshProperties* records = m_transparentRecords.data;
    // Ascending by key as compareTransparentMeshes orders them; sorting the
    // keys with the record numbers beside them keeps the records in place.
    growTo(m_transparentOrder, m_recordCount);
    for (unsigned int k = 0; k < m_recordCount; ++k)
        m_transparentOrder.data[k] = (uint64_t(sortableKey(records[k].depthKey)) << 32) | k;
    std::sort(m_transparentOrder.data, m_transparentOrder.data + m_recordCount);

    uint32_t* indices = m_transparentIndices.data;
    unsigned int n = 0;
    for (unsigned int k = 0; k < m_recordCount; ++k) {
        const TransparentMeshProperties& r = records[recordOf(m_transparentOrder.data[k])];
        for (unsigned int i = 0; i < r.indexCount; ++i)
            indices[n++] = r.firstVertex + i;
    }

    mergeTransparentMeshes();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 12, m_transparentVertices.data);
    glNormalPointer(GL_FLOAT, 12, m_transparentNormals.data);
    glTexCoordPointer(2, GL_FLOAT, 8, m_transparentTexCoords.data);
    glColorPointer(4, GL_UNSIGNED_BYTE, 4, m_transparentColors.data);

    // The state left by whatever drew before is unknown: the first record
    // applies its material whatever it is.
    const KaMaterial* last = nullptr;
    unsigned int offset = 0;
    for (unsigned int k = 0; k < m_recordCount; ++k) {
        const TransparentMeshProperties& r = records[recordOf(m_transparentOrder.data[k])];
        if (!r.drawable)
            continue;
        // The record's camera, as KaCamera::applyProjection set it up.
        setCurrentCamera(r.camera);
        setViewport(r.camera.viewportX, r.camera.viewportY, r.camera.viewportWidth,
                    r.camera.viewportHeight);
        loadProjection(r.camera.projection);

        glMatrixMode(GL_MODELVIEW);
        m_matrixMode = 1;
        pushMatrix();
        loadCurrentMatrix(r.modelView);
        glPushMatrix();
        glLoadMatrixf(r.modelView.m);

        const KaMaterial& material = r.material;
        if (material.texture)
            enableTexture();
        // Generated texture coordinates take the place of the vertex arrays.
        const bool ownAttributesOff = material.textureGeneration;
        if (ownAttributesOff) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_COLOR_ARRAY);
        }
        if (!last || material != *last) {
            material.apply();
            last = &material;
        }
        if (r.scissorEnabled) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(r.scissorRect[0], r.scissorRect[1], r.scissorRect[2], r.scissorRect[3]);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, r.textureEnvMode);

        glDrawElements(GL_TRIANGLES, GLsizei(r.indexCount), GL_UNSIGNED_INT, indices + offset);
        offset += r.indexCount;
        ++m_transparentDrawCount;

        if (ownAttributesOff) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (r.scissorEnabled)
            glDisable(GL_SCISSOR_TEST);
        if (material.texture)
            disableTexture();

        glPopMatrix();
        glPopMatrix();
        currentStack().pop();

        // As KaCamera::restore: white, and no current camera.
        setCurrentColor(KaColor(255, 255, 255, 255));
        clearCurrentCamera();
    }

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);

    emptyTransparentQueue();
    glDepthMask(GL_TRUE);
}
