#pragma once
// The renderer: the program's fixed-function OpenGL state conventions,
// software copies of the matrix stacks, the current colour and the scissor
// state. Every matrix change goes through it, so that its copies and
// OpenGL's own never disagree.
#include "KaArray.h"
#include "KaColor.h"
#include "KaGLContext.h"
#include "KaMatrix4x4.h"
#include "KaString.h"
#include "KaVector.h"

// A stack of matrices that always holds at least one. All operations act on
// the top matrix T; products multiply T on the left, like OpenGL's own.
class KaMatrixStack
{
public:
    // One identity matrix.
    KaMatrixStack();

    KaMatrix4x4& top();
    const KaMatrix4x4& top() const;
    unsigned int depth() const { return m_matrices.size(); }

    void push();
    // Never removes the last matrix.
    void pop();
    void loadIdentity();
    void load(const KaMatrix4x4& m);
    void multiply(const KaMatrix4x4& m);
    void translate(const KaVector3f32& v);
    void scale(const KaVector3f32& v);
    // Angle in radians; the axis is used as given (not normalised).
    void rotate(float angle, const KaVector3f32& axis);

private:
    KaArray<KaMatrix4x4> m_matrices;
};

class KaRenderer
{
public:
    // Get-or-create accessor of the one renderer.
    static KaRenderer* instance();
    // Deletes the renderer and nulls the global pointer (shutdown, while the
    // context still exists). The next instance() builds a new one.
    static void deleteInstance();

    KaRenderer();
    virtual ~KaRenderer();

    // Sets the fixed state once a context is current and logs what the
    // driver offers.
    void init();
    // Start of a frame: clears the buffers, identity on the software
    // projection and model-view tops (OpenGL's matrices are left as they are).
    void reset();

    // Driver strings; empty when the driver returns none.
    KaString glVendor() const;
    KaString glRenderer() const;
    // The software renderer a system without a graphics driver falls back
    // on: exactly that vendor and renderer.
    static bool isMissingDriver(const KaString& vendor, const KaString& renderer);

    // Matrices. Only push, pop and the loads talk to OpenGL.
    void pushMatrix();
    void popMatrix();
    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    void rotate(float angle, float x, float y, float z);
    KaMatrix4x4 currentMatrix() const;
    // Projection top = m, then back to the model-view stack with an identity
    // top. Loads nothing into OpenGL.
    void loadProjectionMatrix(const KaMatrix4x4& m);
    // The same, and OpenGL's projection matrix becomes m: what a camera does
    // before anything is drawn through it.
    void loadProjection(const KaMatrix4x4& m);

    // One segment with the current top matrix and the current colour.
    void drawLine(const KaVector3f32& from, const KaVector3f32& to);

    void clear(unsigned int mask);
    void enableDepthTest();
    void enableTexture();
    void disableTexture();
    void setClearColor(const KaColor& color);
    // Issues glColor4ub only when the colour differs from the cached one.
    void setCurrentColor(const KaColor& color);
    // 0 projection, 1 model-view, 2 texture. Any other value is refused.
    void setMatrixMode(int mode);
    void loadMatrix(const float* m);
    void loadIdentity();
    void multiplyMatrix(const KaMatrix4x4& m);
    void loadCurrentMatrix(const KaMatrix4x4& m);
    void setViewport(int x, int y, int width, int height);
    void setScissorEnabled(bool enabled) { m_scissorEnabled = enabled; }
    bool isScissorEnabled() const { return m_scissorEnabled; }
    void setScissorRect(int x, int y, int width, int height);
    int scissorX() const { return m_scissorRect.x; }
    int scissorY() const { return m_scissorRect.y; }
    int scissorWidth() const { return m_scissorRect.width; }
    int scissorHeight() const { return m_scissorRect.height; }
    // Texturing off, render mode 0.
    void resetState();

    bool isTextureEnabled() const { return m_textureEnabled; }
    const KaOpenGLExtensions& extensions() const { return m_extensions; }
    int matrixMode() const { return m_matrixMode; }
    // The software copy of one stack (0 projection, 1 model-view, 2 texture;
    // any other value reads the model-view stack).
    const KaMatrixStack& matrixStack(int mode) const;
    KaColor currentColor() const { return m_currentColor; }
    KaColor clearColor() const { return m_clearColor; }
    int renderMode() const { return m_renderMode; }

private:
    KaRenderer(const KaRenderer&) = delete;
    KaRenderer& operator=(const KaRenderer&) = delete;

    struct Rect
    {
        int x, y, width, height;
    };

    KaMatrixStack& currentStack() { return m_matrixStacks[m_matrixMode]; }
    const KaMatrixStack& currentStack() const { return m_matrixStacks[m_matrixMode]; }

    bool m_textureEnabled;
    KaOpenGLExtensions m_extensions;
    int m_matrixMode;
    KaMatrixStack m_matrixStacks[3];
    KaColor m_currentColor;
    bool m_scissorEnabled;
    Rect m_scissorRect;
    int m_renderMode;
    KaColor m_clearColor;
};
