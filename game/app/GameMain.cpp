#include "GameMain.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "Application.h"
#include "core/KaCore.h"
#include "core/KaFile.h"
#include "core/KaResource.h"
#include "foundation/KaLog.h"
#include "foundation/KaObject.h"
#include "media/KaSoundManager.h"
#include "platform/KaPlatformDir.h"
#include "platform/KaPlatformSystem.h"
#include "render/KaGLContext.h"
#include "render/KaRenderer.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"

const char* const kGameLogName = "Backup/logs.txt";
const double kGameFrameSeconds = 1.0 / 60.0;

namespace {

volatile std::sig_atomic_t g_quitRequested = 0;
// The log's path as resolved at start-up: at exit the core that resolves
// names is gone.
KaString g_logPath;
bool g_logReopened = false;
// When the frame being paced began; unset before the first.
std::chrono::steady_clock::time_point g_frameStart;

} // namespace

bool trimGameLog(const KaString& path)
{
    unsigned long long size = 0;
    if (path.length() == 0 || !kaPlatformFileSize(path.c_str(), size) || size <= kGameLogSizeLimit)
        return false;
    // A log that cannot go is appended to until the next start.
    return kaPlatformRemove(path.c_str());
}

bool checkGraphicsDriver(const KaString& vendor, const KaString& renderer)
{
    if (!KaRenderer::isMissingDriver(vendor, renderer))
        return true;
    KaMainWindow::instance()->destroyWindow();
    KaMainWindow::showMessage("KaEngine",
                              "The driver of your graphic card is not installed. Please check with "
                              "your hardware device vendor to install/reinstall it");
    return false;
}

int gameStartUp(const char* programPath)
{
    g_quitRequested = 0;
    // The options are read before the log opens, and what they report (a
    // resolution bound, a removed save) belongs in the log a user sends.
    KaLogKeepEarlyLines();
    KaCore::instance()->setProgramPath(KaPath(programPath ? programPath : ""));
    Application::instance();

    g_logPath = KaBaseFile::resolvePath(kGameLogName);
    trimGameLog(g_logPath);
    g_logReopened = g_logPath.length() != 0 && kaPlatformRedirectStandardStreams(g_logPath.c_str());
    KaLogEndEarlyLines(g_logReopened);

    if (KaMainWindow::startUp() != 0)
        return 1;
    KaRenderer* renderer = KaRenderer::instance();
    renderer->init();
    if (!checkGraphicsDriver(renderer->glVendor(), renderer->glRenderer()))
        return 1;
    Application::instance()->Create();
    return 0;
}

bool gameLoopTurn()
{
    KaMainWindow* window = KaMainWindow::instance();
    window->pumpMessages();
    if (window->quitRequested || g_quitRequested) {
        // Said, so that a log sent in tells an end asked for from a crash.
        KaLog(g_quitRequested ? "[Game] a termination signal ends the program\n"
                              : "[Game] the program ends: its window was closed or the player quit\n");
        return false;
    }
    Application::instance()->frame();
    KaOpenGLContext::swapBuffers();
    return true;
}

void gameWaitForNextFrame()
{
    typedef std::chrono::steady_clock Clock;
    const Clock::duration frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kGameFrameSeconds));
    const Clock::time_point due = g_frameStart + frame;
    Clock::time_point now = Clock::now();
    if (g_frameStart != Clock::time_point() && now < due) {
        std::this_thread::sleep_until(due);
        // The next frame is due a frame after this one was, so that the
        // sleep's lateness does not add up.
        g_frameStart = due;
        return;
    }
    g_frameStart = now;
}

int gameShutDown()
{
    KaObject::deletePendingObjects();
    Application::deleteInstance();
    // The screens let go of their layouts and animations as they unload:
    // those go now, while the input manager and the core they may still
    // reach exist.
    KaObject::deletePendingObjects();
    KaInputMgr::deleteInstance();
    KaResourceManager::deleteInstance();
    KaRenderer::deleteInstance();
    KaOpenGLContext::destroy();
    KaSoundManager::deleteInstance();
    KaCore::deleteInstance();
    if (g_logReopened)
        kaPlatformRestoreStandardStreams();
    g_logReopened = false;
    trimGameLog(g_logPath);
    return 0;
}

void gameReleaseLeftovers()
{
    KaMainWindow* window = KaMainWindow::instance();
    window->destroyWindow();
    window->removeChildren();
    window->quitRequested = false;
    // Deleting the widgets makes the input manager and core again.
    KaObject::deletePendingObjects();
    KaInputMgr::deleteInstance();
    KaResourceManager::deleteInstance();
    KaCore::deleteInstance();
}

void gameRequestQuit()
{
    g_quitRequested = 1;
}
