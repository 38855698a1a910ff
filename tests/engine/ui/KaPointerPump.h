#pragma once
// Widgets under a real main window (640 x 480, SDL's off-screen driver):
// pointer events go into the windowing system's queue and reach the input
// manager through the window's pump, as the player's do.
#include <SDL.h>
#include <gtest/gtest.h>

#include "render/KaGLContext.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "render/KaRenderer.h"
#include "KaTestCapture.h"

namespace katest {

class PumpedWindowTest : public ::testing::Test
{
protected:
    static const int kWidth = 640;
    static const int kHeight = 480;

    void SetUp() override
    {
        window = KaMainWindow::instance();
        if (window->nativeHandle()) {
            KaOpenGLContext::destroy();
            window->destroyWindow();
        }
        window->setFullscreen(false);
        window->setSize(KaVector3f32(float(kWidth), float(kHeight), 0.0f));
        int code = 1;
        quietly([&] {
            code = KaMainWindow::startUp();
            if (code == 0)
                KaRenderer::instance()->init();
        });
        ASSERT_EQ(code, 0);
        input = KaInputMgr::instance();
        input->init();
        window->pumpMessages(); // what creation queued
    }

    void TearDown() override
    {
        if (!window)
            return;
        window->removeChildren();
        KaRenderer::deleteInstance();
        KaOpenGLContext::destroy();
        window->destroyWindow();
    }

    Uint32 windowId() const
    {
        return SDL_GetWindowID(reinterpret_cast<SDL_Window*>(window->nativeHandle()));
    }

    // Window pixel (origin top-left) of a point of the layout world (origin
    // at the window's centre, y downwards).
    static int column(float worldX) { return int(worldX) + kWidth / 2; }
    static int row(float worldY) { return int(worldY) + kHeight / 2; }

    // The main pointer, through the pump; coordinates in the layout world.
    void move(float x, float y)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.x = column(x);
        e.motion.y = row(y);
        SDL_PushEvent(&e);
        window->pumpMessages();
    }
    void button(bool down, float x, float y)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = column(x);
        e.button.y = row(y);
        SDL_PushEvent(&e);
        window->pumpMessages();
    }
    void press(float x, float y) { button(true, x, y); }
    void release(float x, float y) { button(false, x, y); }
    void click(float x, float y)
    {
        move(x, y);
        press(x, y);
        release(x, y);
    }

    // Another pointer (a finger): the window's pump reports only the mouse,
    // so it is fed to the input manager the way the window feeds pointer 0.
    void movePointer(unsigned int pointer, float x, float y)
    {
        input->setWindowPosition(KaVector2s32(column(x), row(y)), pointer);
    }
    void buttonPointer(unsigned int pointer, bool down, float x, float y)
    {
        movePointer(pointer, x, y);
        input->setButtonState(down, pointer);
    }

    KaMainWindow* window = nullptr;
    KaInputMgr* input = nullptr;
};

} // namespace katest
