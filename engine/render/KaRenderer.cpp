#include "KaRenderer.h"

#include <GL/gl.h>

#include "KaLog.h"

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

KaRenderer::KaRenderer()
    : m_textureEnabled(false),
      m_matrixMode(1),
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
    m_renderMode = 0;
}
