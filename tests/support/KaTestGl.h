#pragma once
// Tests that draw: a hidden window with a current OpenGL context (SDL's
// offscreen driver), the renderer set up on it, and GL state read back.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "render/KaGLContext.h"
#include "foundation/KaColor.h"
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaObject.h"
#include "platform/KaPlatformGL.h"
#include "render/KaRenderer.h"
#include "KaTestCapture.h"

namespace katest {

inline KaMatrix4x4 glMatrix(GLenum which)
{
    KaMatrix4x4 m;
    glGetFloatv(which, m.m);
    return m;
}

inline GLint glInt(GLenum which)
{
    GLint v = 0;
    glGetIntegerv(which, &v);
    return v;
}

// The back buffer of a window, read once its GL work is done, its pixels
// addressed as the layouts count: rows from the top.
class FramePixels
{
public:
    FramePixels(int width, int height) : m_width(width), m_height(height) {}

    void read()
    {
        glFinish();
        m_rgba.assign(size_t(m_width) * size_t(m_height) * 4, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_rgba.data());
    }

    // Opaque, whatever the buffer's alpha.
    KaColor at(int x, int y) const
    {
        const uint8_t* p = &m_rgba[(size_t(m_height - 1 - y) * size_t(m_width) + size_t(x)) * 4];
        return KaColor(p[0], p[1], p[2], 255);
    }

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_rgba;
};

// Element by element, within 'tolerance' times the larger of 1 and the
// expected element.
inline void expectSameMatrix(const KaMatrix4x4& a, const KaMatrix4x4& b, const std::string& what,
                             float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance * std::max(1.0f, std::fabs(b.m[i])))
            << what << " element " << i;
}

// Opens the window and makes its context current before every test; after
// it, the renderer and the objects waiting for deletion go before the
// context and the window.
class GlWindowTest : public ::testing::Test
{
protected:
    GlWindowTest(const char* title, int width, int height)
        : m_title(title), m_width(width), m_height(height)
    {
    }

    void SetUp() override
    {
        window = kaPlatformCreateGLWindow(m_title, -1, -1, m_width, m_height, 0);
        ASSERT_NE(window, nullptr) << kaPlatformGLLastError();
        ASSERT_TRUE(KaOpenGLContext::initialize(window));
    }

    void TearDown() override
    {
        KaRenderer::deleteInstance();
        KaObject::deletePendingObjects();
        KaOpenGLContext::destroy();
        kaPlatformDestroyWindow(window);
    }

    KaPlatformWindow* window = nullptr;

private:
    const char* m_title;
    int m_width;
    int m_height;
};

// The window of GlWindowTest with the engine's renderer set up on it, its
// start-up lines kept out of the test's output.
class GlRendererTest : public GlWindowTest
{
protected:
    using GlWindowTest::GlWindowTest;

    void SetUp() override
    {
        GlWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        renderer = KaRenderer::instance();
        quietly([this] { renderer->init(); });
    }

    KaRenderer* renderer = nullptr;
};

} // namespace katest
