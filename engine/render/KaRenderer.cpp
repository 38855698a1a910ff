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
      m_drawingOrder(nullptr),
      m_recordCount(0),
      m_triangleCount(0),
      m_vertexCount(0),
      m_runCount(0),
      m_copyTexCoords(false),
      m_drawsFromQueue(false),
      m_viewSerial(0),
      m_lastStateViewSerial(0),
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
    ++m_viewSerial;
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
    ++m_viewSerial;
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
    ++m_viewSerial;
}

void KaRenderer::clearCurrentCamera()
{
    m_currentCamera = CameraView();
    m_hasCurrentCamera = false;
    ++m_viewSerial;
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

// The matrix of records already moved into view space.
const KaMatrix4x4 g_viewSpace;

KaVector3f32 centroid(const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c)
{
    return KaVector3f32((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f);
}

// depthKey of the triangle's centroid; an orthographic view needs its depth
// alone.
float triangleKey(const KaVector3f32& a, const KaVector3f32& b, const KaVector3f32& c, float nearPlane,
                  int projectionType)
{
    if (projectionType == 4) {
        const float dz = (a.z + b.z + c.z) / 3.0f - nearPlane;
        return dz * dz;
    }
    return depthKey(centroid(a, b, c), nearPlane, projectionType);
}

// Largest number of queued corners: their numbers, and the byte sizes of
// the arrays, must stay within 32 bits. There are never more queued
// vertices than corners.
const unsigned int maxQueuedVertices = 0x0FFFFFFFu;

// Whether the triangles first .. first + count - 1 leave every pixel as it
// was: unlit, modulated, with their own colours, and alpha 0 at every
// corner, they blend nothing in (the queue writes no depth).
bool leavesPixelsUnchanged(const KaRenderer::TransparentMeshSource& mesh, const KaMaterial& material,
                           unsigned int first, unsigned int count, bool strip)
{
    if (mesh.textureEnvMode != GL_MODULATE || material.lighting || material.textureGeneration)
        return false;
    const unsigned int begin = strip ? first : 3u * first;
    const unsigned int end = strip ? first + count + 2u : 3u * (first + count);
    for (unsigned int k = begin; k < end; ++k) {
        const unsigned int i = mesh.indices[k];
        const KaColor& c = mesh.colors && i < mesh.colorCount ? mesh.colors[i] : material.diffuse;
        if (c.a != 0)
            return false;
    }
    return true;
}

// to[e] = m.transformAffine(from[e]) for n points, the four rows at once:
// each lane sums its products in the order transformAffine does, so the
// points are the same to the bit. 'to' has room for one point more: each
// point is stored whole as four lanes, the fourth landing on the next.
void transformPoints(const KaMatrix4x4& m, const KaVector3f32* from, KaVector3f32* to, unsigned int n)
{
    typedef float Lanes __attribute__((vector_size(16)));
    Lanes c0, c1, c2, c3;
    std::memcpy(&c0, m.column(0), sizeof c0);
    std::memcpy(&c1, m.column(1), sizeof c1);
    std::memcpy(&c2, m.column(2), sizeof c2);
    std::memcpy(&c3, m.column(3), sizeof c3);
    static_assert(sizeof(KaVector3f32) == 12, "a point is three floats");
    for (unsigned int e = 0; e < n; ++e) {
        const KaVector3f32 v = from[e];
        Lanes p = c0 * v.x;
        p = p + c1 * v.y;
        p = p + c2 * v.z;
        p = p + c3;
        std::memcpy(static_cast<void*>(&to[e]), &p, sizeof p);
    }
}

// An unsigned number that orders as compareTransparentMeshes orders keys:
// -0 as +0, NaN above everything.
uint32_t sortableKey(float key)
{
    if (std::isnan(key))
        return 0xFFFFFFFFu;
    // -0 + 0 is +0; every other number stays as it is.
    key += 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &key, sizeof bits);
    // Negative numbers: every bit flipped; others: the sign bit set.
    return bits ^ (uint32_t(int32_t(bits) >> 31) | 0x80000000u);
}

// The key a sortable number was made from (+0 for -0, a NaN for any NaN).
float keyOfSortable(uint32_t sortable)
{
    const uint32_t bits = (sortable & 0x80000000u) ? (sortable & 0x7FFFFFFFu) : ~sortable;
    float key = 0.0f;
    std::memcpy(&key, &bits, sizeof key);
    return key;
}

// Whether a call may take the state of the call before: everything drawing
// reads must match, the switch and the texture object that KaMaterial
// equality leaves aside included. The same texture object has the same
// name, so this is KaMaterial equality and more, without its call.
bool sameColor(const KaColor& a, const KaColor& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameMaterial(const KaMaterial& a, const KaMaterial& b)
{
    static_assert(sizeof(KaColor) == 4, "a colour is its four bytes");
    return sameColor(a.diffuse, b.diffuse) && sameColor(a.ambient, b.ambient) && sameColor(a.specular, b.specular) &&
           sameColor(a.emission, b.emission) && a.texture.get() == b.texture.get() && a.mode == b.mode &&
           a.lighting == b.lighting && a.textureGeneration == b.textureGeneration && a.shininess == b.shininess;
}

// Stable radix sort by the 32-bit key in passes of Bits bits (the last pass
// takes what is left), 'from' and 'to' taking turns as the target. Returns
// the buffer that holds the sorted records.
template <unsigned int Bits, class Record>
Record* radixSortRecords(Record* from, Record* to, unsigned int n)
{
    constexpr unsigned int passes = (32u + Bits - 1u) / Bits;
    constexpr unsigned int digits = 1u << Bits;
    constexpr uint32_t mask = digits - 1u;
    unsigned int counts[passes][digits] = {};
    for (unsigned int k = 0; k < n; ++k) {
        const uint32_t key = from[k].key;
        for (unsigned int pass = 0; pass < passes; ++pass)
            ++counts[pass][(key >> (Bits * pass)) & mask];
    }
    for (unsigned int pass = 0; pass < passes; ++pass) {
        unsigned int* start = counts[pass];
        const unsigned int shift = Bits * pass;
        // A digit that is the same in every key orders nothing.
        if (start[(from[0].key >> shift) & mask] == n)
            continue;
        unsigned int offset = 0;
        for (unsigned int d = 0; d < digits; ++d) {
            const unsigned int c = start[d];
            start[d] = offset;
            offset += c;
        }
        for (unsigned int k = 0; k < n; ++k)
            to[start[(from[k].key >> shift) & mask]++] = from[k];
        std::swap(from, to);
    }
    return from;
}

// Turns a client array on or off when it is not so already.
void setClientArray(GLenum array, bool& on, bool wanted)
{
    if (on == wanted)
        return;
    if (wanted)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    on = wanted;
}

} // namespace

bool KaRenderer::TransparentMeshState::operator==(const TransparentMeshState& other) const
{
    return camera == other.camera && material == other.material && textureEnvMode == other.textureEnvMode &&
           modelView == other.modelView && hasVertexColors == other.hasVertexColors &&
           scissorEnabled == other.scissorEnabled &&
           std::memcmp(scissorRect, other.scissorRect, sizeof scissorRect) == 0;
}

namespace {

// Kept out of line: the queue seldom grows, and the check before it is made
// for every queued call.
template <class T>
__attribute__((noinline)) void growQueue(KaArrayImplementation<T>& array, unsigned int n)
{
    const unsigned int grown = array.size + array.size / 2;
    array.resize(grown > n ? grown : n);
}

} // namespace

template <class T>
inline void KaRenderer::reserveQueue(KaArrayImplementation<T>& array, unsigned int n)
{
    if (array.size < n)
        growQueue(array, n);
}

void KaRenderer::emptyTransparentQueue()
{
    m_recordCount = 0;
    m_triangleCount = 0;
    m_vertexCount = 0;
    m_runCount = 0;
    m_drawingOrder = nullptr;
    // Releases the cameras' copies and the textures; the room stays for the
    // next frame.
    m_transparentStates.resize(0);
}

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

KaRenderer::TransparentMeshProperties KaRenderer::transparentRecord(unsigned int i) const
{
    const QueuedRecord& r = m_transparentRecords.data[i];
    TransparentMeshProperties p;
    static_cast<TransparentMeshState&>(p) = m_transparentStates.data[r.state];
    p.firstIndex = r.firstIndex;
    p.indexCount = r.indexCount;
    p.depthKey = keyOfSortable(r.key);
    return p;
}

inline unsigned int KaRenderer::transparentState(const KaMaterial& material, const KaMatrix4x4& modelView,
                                                 int textureEnvMode, bool hasVertexColors)
{
    const unsigned int n = m_transparentStates.size;
    if (n) {
        const TransparentMeshState& last = m_transparentStates.data[n - 1];
        // Camera and scissor are the last state's when neither was set since.
        if (m_viewSerial == m_lastStateViewSerial && last.textureEnvMode == textureEnvMode &&
            last.hasVertexColors == hasVertexColors && sameMaterial(last.material, material) &&
            last.modelView == modelView)
            return n - 1;
    }
    return newTransparentState(material, modelView, textureEnvMode, hasVertexColors);
}

unsigned int KaRenderer::newTransparentState(const KaMaterial& material, const KaMatrix4x4& modelView,
                                             int textureEnvMode, bool hasVertexColors)
{
    const int rect[4] = {m_scissorRect.x, m_scissorRect.y, m_scissorRect.width, m_scissorRect.height};
    const unsigned int n = m_transparentStates.size;
    if (n) {
        const TransparentMeshState& last = m_transparentStates.data[n - 1];
        if (last.scissorEnabled == m_scissorEnabled && std::memcmp(last.scissorRect, rect, sizeof rect) == 0 &&
            last.camera == m_currentCamera && last.textureEnvMode == textureEnvMode &&
            last.hasVertexColors == hasVertexColors && sameMaterial(last.material, material) &&
            last.modelView == modelView) {
            m_lastStateViewSerial = m_viewSerial;
            return n - 1;
        }
    }
    if (m_transparentStates.capacity <= n) {
        const unsigned int grown = m_transparentStates.capacity + m_transparentStates.capacity / 2;
        m_transparentStates.reallocate(grown > n ? grown : n + 1);
    }
    m_transparentStates.resize(n + 1);
    TransparentMeshState& state = m_transparentStates.data[n];
    state.camera = m_currentCamera;
    state.material = material;
    state.textureEnvMode = textureEnvMode;
    state.modelView = modelView;
    state.hasVertexColors = hasVertexColors;
    state.scissorEnabled = m_scissorEnabled;
    std::memcpy(state.scissorRect, rect, sizeof rect);
    m_lastStateViewSerial = m_viewSerial;
    return n;
}

void KaRenderer::addTransparentMesh(const TransparentMeshSource& mesh, unsigned int first,
                                    unsigned int count, int material, const KaMatrix4x4* modelView)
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
                                : m_transparentStates.defaultElement.material;
    if (leavesPixelsUnchanged(mesh, mat, first, count, strip))
        return;
    // How many entries of each array a vertex number may read: one beyond
    // an array reads nothing from it.
    const unsigned int vertexLimit = mesh.vertices ? mesh.vertexCount : 0u;
    const unsigned int normalLimit = mesh.normals ? mesh.normalCount : 0u;
    const unsigned int texCoordLimit = mesh.textureCoords ? mesh.textureCoordCount : 0u;
    const unsigned int colorLimit = mesh.colors ? mesh.colorCount : 0u;
    const bool hasColors = colorLimit != 0;
    // Only lighting reads normals, and only a lit material turns it on: the
    // others' are not kept.
    const bool keepNormals = mat.lighting;
    // One record a triangle: moved into view space now and drawn with an
    // identity matrix, so that it merges with any other mesh's. One record
    // for the range: kept in model space, drawn with the matrix.
    const bool perTriangle = mesh.queueTransparent;
    const KaMatrix4x4& m = modelView ? *modelView : m_matrixStacks[1].top();
    const uint32_t state = transparentState(mat, perTriangle ? g_viewSpace : m, mesh.textureEnvMode, hasColors);

    // The part's corners: three a triangle, or a strip's sliding three.
    const uint16_t* corners = mesh.indices + (strip ? first : 3u * first);
    const unsigned int cornerCount = strip ? count + 2u : 3u * count;
    const unsigned int indexCount = 3u * count;
    const unsigned int vertexBase = m_vertexCount;
    const unsigned int indexBase = 3u * m_triangleCount;
    reserveQueue(m_transparentIndices, indexBase + indexCount);
    uint32_t* indices = m_transparentIndices.data + indexBase;
    unsigned int lowest = corners[0];
    unsigned int highest = corners[0];
    if (strip) {
        for (unsigned int k = 1; k < cornerCount; ++k) {
            const unsigned int i = corners[k];
            lowest = i < lowest ? i : lowest;
            highest = i > highest ? i : highest;
        }
    } else {
        // The queue's numbers of a part whose lowest vertex is 0, the usual
        // case, are written while the range is found.
        for (unsigned int k = 0; k < cornerCount; ++k) {
            const unsigned int i = corners[k];
            lowest = i < lowest ? i : lowest;
            highest = i > highest ? i : highest;
            indices[k] = i + vertexBase;
        }
    }
    // Every vertex the part spans is queued once, and a corner names it,
    // unless the part uses few of them: then each corner is an entry.
    const bool spanned = highest - lowest < indexCount;
    const unsigned int entryCount = spanned ? highest - lowest + 1u : indexCount;

    const unsigned int vertexTotal = vertexBase + entryCount;
    const unsigned int recordTotal = m_recordCount + (perTriangle ? count : 1u);
    // The four vertex arrays grow together: one size stands for all. One
    // vertex more is room for transformPoints' last store.
    if (m_transparentVertices.size <= vertexTotal) {
        reserveQueue(m_transparentVertices, vertexTotal + 1u);
        reserveQueue(m_transparentNormals, vertexTotal + 1u);
        reserveQueue(m_transparentTexCoords, vertexTotal + 1u);
        reserveQueue(m_transparentColors, vertexTotal + 1u);
    }
    reserveQueue(m_transparentRecords, recordTotal);

    if (spanned && !strip) {
        for (unsigned int k = 0; lowest != 0 && k < indexCount; ++k)
            indices[k] -= lowest;
    } else if (spanned) {
        const uint32_t shift = vertexBase - lowest;
        for (unsigned int j = 0; j < count; ++j) {
            const uint16_t* t = corners + j;
            indices[3u * j] = t[0] + shift;
            indices[3u * j + 1u] = t[1] + shift;
            indices[3u * j + 2u] = t[2] + shift;
        }
    } else {
        for (unsigned int k = 0; k < indexCount; ++k)
            indices[k] = vertexBase + k;
    }

    // Entry e holds the mesh's vertex at(e). Each array is filled on its
    // own: a part that spans vertices all of whose entries the mesh holds
    // is read straight through.
    auto at = [&](unsigned int e) { return spanned ? lowest + e : unsigned(corners[strip ? e / 3u + e % 3u : e]); };
    const KaVector3f32 none;
    KaVector3f32* vertices = m_transparentVertices.data + vertexBase;
    if (spanned && highest < vertexLimit) {
        const KaVector3f32* from = mesh.vertices + lowest;
        if (perTriangle) {
            transformPoints(m, from, vertices, entryCount);
        } else {
            std::memcpy(vertices, from, entryCount * sizeof *vertices);
        }
    } else {
        for (unsigned int e = 0; e < entryCount; ++e) {
            const unsigned int i = at(e);
            const KaVector3f32& v = i < vertexLimit ? mesh.vertices[i] : none;
            vertices[e] = perTriangle ? m.transformAffine(v) : v;
        }
    }
    if (keepNormals) {
        KaVector3f32* normals = m_transparentNormals.data + vertexBase;
        for (unsigned int e = 0; e < entryCount; ++e) {
            const unsigned int i = at(e);
            const KaVector3f32& n = i < normalLimit ? mesh.normals[i] : none;
            normals[e] = perTriangle ? m.transformDirection(n) : n;
        }
    }
    // Without coordinates the entries are left as they are.
    if (texCoordLimit) {
        KaVector2f32* texCoords = m_transparentTexCoords.data + vertexBase;
        for (unsigned int e = 0; e < entryCount; ++e) {
            const unsigned int i = at(e);
            texCoords[e] = i < texCoordLimit ? mesh.textureCoords[i] : KaVector2f32();
        }
    }
    KaColor* colors = m_transparentColors.data + vertexBase;
    if (spanned && highest < colorLimit) {
        std::memcpy(colors, mesh.colors + lowest, entryCount * sizeof *colors);
    } else {
        for (unsigned int e = 0; e < entryCount; ++e) {
            const unsigned int i = at(e);
            colors[e] = i < colorLimit ? mesh.colors[i] : mat.diffuse;
        }
    }

    const KaVector3f32* queued = m_transparentVertices.data;
    QueuedRecord* records = m_transparentRecords.data + m_recordCount;
    if (perTriangle) {
        for (unsigned int j = 0; j < count; ++j) {
            const uint32_t* t = indices + 3u * j;
            const float key = triangleKey(queued[t[0]], queued[t[1]], queued[t[2]], nearPlane, projectionType);
            records[j] = QueuedRecord{sortableKey(key), indexBase + 3u * j, 3u, state};
        }
    } else {
        const float key = depthKey(centroid(m.transformAffine(queued[indices[0]]), m.transformAffine(queued[indices[1]]),
                                            m.transformAffine(queued[indices[2]])),
                                   nearPlane, projectionType);
        records[0] = QueuedRecord{sortableKey(key), indexBase, indexCount, state};
    }
    m_triangleCount += count;
    m_vertexCount = vertexTotal;
    m_recordCount = recordTotal;
    // Sorted again when drawn.
    m_drawingOrder = nullptr;
}

void KaRenderer::sortTransparentRecords()
{
    const unsigned int n = m_recordCount;
    QueuedRecord* from = m_transparentRecords.data;
    m_drawingOrder = from;
    // Records are sorted themselves, so that the merge reads them in turn.
    // Equal keys stay in queue order: the comparison sort looks at the
    // first corner, which grows with it; the radix sort's passes are stable
    // and start from that order.
    if (n < 512) {
        std::sort(from, from + n, [](const QueuedRecord& a, const QueuedRecord& b) {
            return a.key < b.key || (a.key == b.key && a.firstIndex < b.firstIndex);
        });
        return;
    }
    reserveQueue(m_transparentRecordsSpare, n);
    QueuedRecord* to = m_transparentRecordsSpare.data;
    // Wider digits take fewer passes but longer tables: 8 bits while the
    // tables' clearing and summing weigh against a pass over the records.
    if (n < 16384)
        from = radixSortRecords<8>(from, to, n);
    else
        from = radixSortRecords<11>(from, to, n);
    m_drawingOrder = from;
}

void KaRenderer::mergeTransparentMeshes()
{
    m_runCount = 0;
    m_drawsFromQueue = false;
    const unsigned int n = m_recordCount;
    if (n == 0 || !m_drawingOrder)
        return;
    const unsigned int cornerTotal = 3u * m_triangleCount;
    if (mergeIntoOneRun())
        return;
    if (m_drawVertices.size < cornerTotal) {
        reserveQueue(m_drawVertices, cornerTotal);
        reserveQueue(m_drawNormals, cornerTotal);
        reserveQueue(m_drawTexCoords, cornerTotal);
        reserveQueue(m_drawColors, cornerTotal);
    }
    reserveQueue(m_drawIndices, cornerTotal);
    reserveQueue(m_transparentRuns, n);

    const TransparentMeshState* states = m_transparentStates.data;
    const QueuedRecord* sorted = m_drawingOrder;
    const uint32_t* queued = m_transparentIndices.data;
    const KaVector3f32* vertices = m_transparentVertices.data;
    const KaVector3f32* normals = m_transparentNormals.data;
    const KaVector2f32* texCoords = m_transparentTexCoords.data;
    const KaColor* colors = m_transparentColors.data;
    KaVector3f32* drawVertices = m_drawVertices.data;
    KaVector3f32* drawNormals = m_drawNormals.data;
    KaVector2f32* drawTexCoords = m_drawTexCoords.data;
    KaColor* drawColors = m_drawColors.data;
    uint32_t* indices = m_drawIndices.data;
    Run* runs = m_transparentRuns.data;
    const bool withTexCoords = m_copyTexCoords;

    uint32_t runState = sorted[0].state;
    // Equal materials are equally lit, so the normals of a run were all
    // kept or none.
    bool withNormals = states[runState].material.lighting;
    Run run = Run{runState, 0, 0, 0, 0};
    unsigned int index = 0;
    uint32_t vertex = 0;
    // The queued vertices of the triangle laid out last in this run and
    // their entries. Neighbours in the drawing order, such as the two
    // triangles of a quad, share their edge's entries.
    uint32_t lastQueued[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t lastEntry[3] = {0, 0, 0};
    // In drawing order the records' corners lie all over the queue: the
    // corners of records far ahead are asked for early, and the vertices
    // of nearer ones once their corners are at hand.
    const unsigned int ahead = 8;
    for (unsigned int k = 0; k < n; ++k) {
        if (k + 2u * ahead < n)
            __builtin_prefetch(&queued[sorted[k + 2u * ahead].firstIndex]);
        if (k + ahead < n) {
            const uint32_t q = queued[sorted[k + ahead].firstIndex];
            __builtin_prefetch(&vertices[q]);
            __builtin_prefetch(&colors[q]);
        }
        const QueuedRecord& r = sorted[k];
        // Calls queued apart may still have equal states.
        if (r.state != runState && states[r.state] != states[runState]) {
            run.indexCount = index - run.firstIndex;
            run.lastVertex = vertex - 1u;
            runs[m_runCount++] = run;
            runState = r.state;
            withNormals = states[runState].material.lighting;
            run = Run{runState, index, 0, vertex, 0};
            lastQueued[0] = lastQueued[1] = lastQueued[2] = 0xFFFFFFFFu;
        }
        const uint32_t* from = queued + r.firstIndex;
        for (unsigned int t = 0; t < r.indexCount; t += 3u) {
            uint32_t made[3];
            for (unsigned int c = 0; c < 3u; ++c) {
                const uint32_t q = from[t + c];
                uint32_t d;
                if (q == lastQueued[0]) {
                    d = lastEntry[0];
                } else if (q == lastQueued[1]) {
                    d = lastEntry[1];
                } else if (q == lastQueued[2]) {
                    d = lastEntry[2];
                } else {
                    d = vertex++;
                    drawVertices[d] = vertices[q];
                    drawColors[d] = colors[q];
                    if (withNormals)
                        drawNormals[d] = normals[q];
                    if (withTexCoords)
                        drawTexCoords[d] = texCoords[q];
                }
                made[c] = d;
                indices[index++] = d;
            }
            for (unsigned int c = 0; c < 3u; ++c) {
                lastQueued[c] = from[t + c];
                lastEntry[c] = made[c];
            }
        }
    }
    run.indexCount = index - run.firstIndex;
    run.lastVertex = vertex - 1u;
    runs[m_runCount++] = run;
}

bool KaRenderer::mergeIntoOneRun()
{
    // Read in drawing order, the queued vertices are read all over the
    // queue: past what the caches hold, the driver's scattered reads cost
    // more than the copy into drawing order saves.
    const unsigned int mostVertices = 16384;
    if (m_vertexCount > mostVertices)
        return false;
    const unsigned int n = m_recordCount;
    const TransparentMeshState* states = m_transparentStates.data;
    const QueuedRecord* sorted = m_drawingOrder;
    const uint32_t first = sorted[0].state;
    for (unsigned int k = 1; k < n; ++k) {
        const uint32_t state = sorted[k].state;
        if (state != first && states[state] != states[first])
            return false;
    }
    const unsigned int cornerTotal = 3u * m_triangleCount;
    reserveQueue(m_drawIndices, cornerTotal);
    reserveQueue(m_transparentRuns, 1u);
    const uint32_t* queued = m_transparentIndices.data;
    uint32_t* indices = m_drawIndices.data;
    unsigned int index = 0;
    for (unsigned int k = 0; k < n; ++k) {
        const QueuedRecord& r = sorted[k];
        const uint32_t* from = queued + r.firstIndex;
        if (r.indexCount == 3u) {
            indices[index] = from[0];
            indices[index + 1u] = from[1];
            indices[index + 2u] = from[2];
        } else {
            std::memcpy(indices + index, from, r.indexCount * sizeof *indices);
        }
        index += r.indexCount;
    }
    m_transparentRuns.data[0] = Run{first, 0, index, 0, m_vertexCount - 1u};
    m_runCount = 1;
    m_drawsFromQueue = true;
    return true;
}

void KaRenderer::renderTransparentMeshes()
{
    m_transparentDrawCount = 0;
    if (m_triangleCount == 0 || m_recordCount == 0) {
        emptyTransparentQueue();
        return;
    }
    glDepthMask(GL_FALSE);

    sortTransparentRecords();
    // Texture coordinates count only with texturing on: they are copied
    // when it is on already or some material may turn it on (generated
    // coordinates leave it on).
    bool textured = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    m_copyTexCoords = textured;
    for (unsigned int k = 0; k < m_transparentStates.size; ++k) {
        const KaMaterial& material = m_transparentStates.data[k].material;
        m_copyTexCoords = m_copyTexCoords || material.texture || material.textureGeneration;
    }
    mergeTransparentMeshes();

    if (m_drawsFromQueue) {
        glVertexPointer(3, GL_FLOAT, 12, m_transparentVertices.data);
        glNormalPointer(GL_FLOAT, 12, m_transparentNormals.data);
        glTexCoordPointer(2, GL_FLOAT, 8, m_transparentTexCoords.data);
        glColorPointer(4, GL_UNSIGNED_BYTE, 4, m_transparentColors.data);
    } else {
        glVertexPointer(3, GL_FLOAT, 12, m_drawVertices.data);
        glNormalPointer(GL_FLOAT, 12, m_drawNormals.data);
        glTexCoordPointer(2, GL_FLOAT, 8, m_drawTexCoords.data);
        glColorPointer(4, GL_UNSIGNED_BYTE, 4, m_drawColors.data);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    // The other arrays are on only while what is drawn reads them.
    bool colorArray = true;
    bool normalArray = true;
    bool texCoordArray = true;
    setClientArray(GL_COLOR_ARRAY, colorArray, false);
    setClientArray(GL_NORMAL_ARRAY, normalArray, false);
    setClientArray(GL_TEXTURE_COORD_ARRAY, texCoordArray, false);

    glMatrixMode(GL_MODELVIEW);
    m_matrixMode = 1;
    glPushMatrix();
    // The state left by whatever drew before is unknown: the first run
    // applies its material and loads its camera and matrix whatever they are.
    const TransparentMeshState* previous = nullptr;
    const KaMaterial* last = nullptr;
    for (unsigned int k = 0; k < m_runCount; ++k) {
        const Run& run = m_transparentRuns.data[k];
        const TransparentMeshState& state = m_transparentStates.data[run.state];
        // The run's camera, as KaCamera::applyProjection set it up.
        if (!previous || state.camera != previous->camera) {
            setCurrentCamera(state.camera);
            setViewport(state.camera.viewportX, state.camera.viewportY, state.camera.viewportWidth,
                        state.camera.viewportHeight);
            loadProjection(state.camera.projection);
        }
        if (!previous || state.modelView != previous->modelView)
            glLoadMatrixf(state.modelView.m);
        previous = &state;

        const KaMaterial& material = state.material;
        if (material.texture) {
            enableTexture();
            textured = true;
        }
        if (!last || material != *last) {
            material.apply();
            last = &material;
            // Applying turns the coordinate array on for a texture, and
            // texturing on for generated coordinates.
            if (material.texture)
                texCoordArray = true;
            if (material.textureGeneration)
                textured = true;
        }
        if (state.scissorEnabled) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(state.scissorRect[0], state.scissorRect[1], state.scissorRect[2], state.scissorRect[3]);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, state.textureEnvMode);

        // A material with generated coordinates draws without its colour and
        // coordinate arrays. Lighting and generated coordinates are as the
        // last material applied left them: normals count only under
        // lighting, the coordinate array only with texturing on and nothing
        // generated.
        const bool ownArrays = !material.textureGeneration;
        const bool generating = last->textureGeneration;
        setClientArray(GL_COLOR_ARRAY, colorArray, ownArrays);
        setClientArray(GL_NORMAL_ARRAY, normalArray, last->lighting && !generating);
        setClientArray(GL_TEXTURE_COORD_ARRAY, texCoordArray, ownArrays && textured && !generating);
        glDrawRangeElements(GL_TRIANGLES, run.firstVertex, run.lastVertex, GLsizei(run.indexCount), GL_UNSIGNED_INT,
                            m_drawIndices.data + run.firstIndex);
        ++m_transparentDrawCount;

        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (state.scissorEnabled)
            glDisable(GL_SCISSOR_TEST);
        if (material.texture) {
            disableTexture();
            textured = false;
        }
        // As KaCamera::restore: white.
        setCurrentColor(KaColor(255, 255, 255, 255));
    }
    glPopMatrix();
    // As KaCamera::restore: no current camera.
    clearCurrentCamera();

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);

    emptyTransparentQueue();
    glDepthMask(GL_TRUE);
}
