#pragma once
// Tests that draw through the program's main window (SDL's offscreen driver)
// and read back what it shows. For the layers from the user interface up.
#include <gtest/gtest.h>

#include "KaTestCapture.h"
#include "KaTestGl.h"
#include "core/KaCore.h"
#include "core/KaResource.h"
#include "foundation/KaObject.h"
#include "render/KaGLContext.h"
#include "render/KaRenderer.h"
#include "ui/KaMainWindow.h"

namespace katest {

// The main window started at the test's size with the renderer set up on
// it; after the test its children, the resources, the renderer, the context,
// the window and the core go, in that order.
class MainWindowGlTest : public ::testing::Test
{
protected:
    MainWindowGlTest(int width, int height) : pixels(width, height), m_width(width), m_height(height) {}

    void SetUp() override
    {
        window = KaMainWindow::instance();
        window->setFullscreen(false);
        window->setSize(KaVector3f32(float(m_width), float(m_height), 0.0f));
        int code = 1;
        quietly([&] {
            code = KaMainWindow::startUp();
            KaRenderer::instance()->init();
        });
        ASSERT_EQ(code, 0);
    }

    void TearDown() override
    {
        if (window)
            window->removeChildren();
        KaResourceManager::deleteInstance();
        KaRenderer::deleteInstance();
        KaObject::deletePendingObjects();
        KaOpenGLContext::destroy();
        if (window)
            window->destroyWindow();
        KaCore::deleteInstance();
    }

    // One frame of the program's drawing (the tree, then the transparent
    // queue), read back.
    void frame()
    {
        KaRenderer* renderer = KaRenderer::instance();
        renderer->reset();
        window->render();
        renderer->renderTransparentMeshes();
        pixels.read();
    }

    // Pixel at column x and row y counted from the top, as the layouts count.
    KaColor at(int x, int y) const { return pixels.at(x, y); }

    KaMainWindow* window = nullptr;
    FramePixels pixels;

private:
    int m_width;
    int m_height;
};

} // namespace katest
