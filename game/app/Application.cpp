/*
 * Builds the game's single top-level object, starts it in two steps, runs its frames and takes it
 * down. The constructor settles what needs no window: edition, title, save folder, then profile
 * and options, each step using the ones before. Create then loads the texts, lays out the window's
 * children, connects the input and shows the first splash screen, and only after that does frame
 * do any work. Callbacks on the window and pointer are kept in connection holders, which
 * releaseServices empties before the members they call are destroyed.
 */
#include "Application.h"

#include <cmath>

#include "base/GuiLookup.h"
#include "base/ProgramObjects.h"
#include "core/KaCore.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaObject.h"
#include "media/KaSoundManager.h"
#include "platform/KaRand.h"
#include "render/KaRenderer.h"
#include "scene/KaAnimation.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "ui/KaScreen.h"
#include "xmlgui/KaVideo.h"

namespace {

// Set only once the constructor has returned: code running inside it gets null from
// existingInstance, and must not call instance, which would build a second application.
Application* g_application = nullptr;

// Languages tried, in this order, when the texts of the current one are
// missing.
const char* const kLanguages[] = {"en", "fr", "de", "es", "it", "ru"};

// The pixel density the screens were drawn for.
const float kReferencePixelsPerInch = 92.0f;

KaString textsPath(const KaString& language)
{
    KaString path("Texts/");
    path.append(language);
    path.append(".xml");
    return path;
}

} // namespace

Application* Application::instance()
{
    if (!g_application)
        g_application = new Application();
    return g_application;
}

Application* Application::existingInstance()
{
    return g_application;
}

void Application::deleteInstance()
{
    // The pointer is cleared after the delete, so code reached from the destructor still finds the
    // application through existingInstance. A later call to instance builds a new one.
    delete g_application;
    g_application = nullptr;
}

// Members are built in the order the header declares them, not in the order of this list. The
// options menu receives references to the game, audio and credits pages, which are built after it,
// so its constructor may keep them but not use them.
Application::Application()
    : m_currentMusicChannel(0),
      m_remainingPlays(0),
      m_musicVolume(0.0f),
      m_musicVolumeFactor(1.0f),
      m_menuTransition(*this),
      m_fadeTransition(),
      m_videoPlayer(*this),
      m_globalMenu(*this, m_menuTransition),
      m_splashScreens(*this, m_menuTransition),
      m_profileMenu(*this, m_menuTransition, m_globalMenu),
      m_questionDifficulty(*this, m_globalMenu),
      m_howTo(*this, m_rotationAnim, m_globalMenu),
      m_mainMenu(*this, m_menuTransition, m_globalMenu),
      m_optionsMenu(*this, m_menuTransition, m_globalMenu, m_optionsGameMenu, m_optionsAudioMenu, m_credits),
      m_optionsGameMenu(*this, m_menuTransition, m_globalMenu, m_optionsMenu),
      m_optionsAudioMenu(*this, m_menuTransition, m_globalMenu, m_optionsMenu),
      m_credits(*this, m_optionsMenu),
      m_loadingMenu(*this, m_globalMenu),
      m_prologueMenu(*this, m_menuTransition, m_globalMenu),
      m_endPrologueMenu(*this),
      m_endGamePopUp(*this, m_videoPlayer),
      m_endGameQuestion(*this, m_videoPlayer),
      m_running(false),
      m_lastWindowSize(0.0f, 0.0f, 0.0f),
      m_currentProfileIndex(-1),
      m_volumeBeforeDeactivation(1.0f),
      m_silencedByDeactivation(false),
      m_gameWarp(*this)
{
    setUpMusic();
    resetOptions();

    KaRenderer* renderer = KaRenderer::instance();
    KaScreen::instance()->renderer = renderer;

    KaCore* core = KaCore::instance();
    core->variantsEnabled = true;
    core->setTag("platform", "PC");
    core->setTag("part", chooseEdition());

    KaMainWindow* window = KaMainWindow::instance();
    KaLog("Loading %s\n", KaBaseFile::resolvePath("Texts/ApplicationTitle.lua").c_str());
    m_applicationTitle = readTextSetting("Texts/ApplicationTitle.lua", "applicationTitle");
    core->setAppName(m_applicationTitle);
    window->setName(m_applicationTitle);
    core->setBackupPathTemplate(readTextSetting("Texts/BackupPathTemplate.lua", "backupPathTemplate"));

    // The save folder depends on the name and template read above.
    readActiveProfile("options.xml");
    // Needs the active profile read just before, because the options file lies in that profile's
    // folder.
    readOptions("options.xml");

    KaLog("Loading %s\n", KaBaseFile::resolvePath("Texts/Version.lua").c_str());
    m_versionString = readTextSetting("Texts/Version.lua", "versionString");
    KaLog("Loading %s\n", KaBaseFile::resolvePath("Texts/FirstWarpPath.lua").c_str());
    m_firstWarpPath = readTextSetting("Texts/FirstWarpPath.lua", "firstWarpPath");
    // Part2 and Part3 skip the prologue setting, so its path stays empty for them.
    const KaString part = core->getTag("part");
    if (part == "Full" || part == "Part1")
        m_prologueFirstWarpPath = readTextSetting("Texts/PrologueFirstWarpPath.lua", "prologueFirstWarpPath");

    m_applicationClock.start();
    window->iconResourceId = 104;
}

Application::~Application()
{
    releaseServices();
}

void Application::releaseServices()
{
    // Also run by the destructor, so after an explicit call these steps run a second time. The
    // options are written here while the members they come from still exist.
    releaseMusic();
    m_endGameAnswers.clear();
    m_endGameQuestion.leave();
    m_videoPlayer.leave();
    writeOptions("options.xml");
    m_windowAndPointer.clear();
}

KaString Application::chooseEdition()
{
    static const char* const editions[] = {"Part1", "Part2", "Part3"};
    for (const char* edition : editions) {
        // For Part2 the marker is "Versions/Parts/Part2/Part.lua". With markers for both Part1 and
        // Part2 present, Part1 is returned.
        KaString marker("Versions/Parts/");
        marker.append(edition);
        marker.append("/Part.lua");
        if (KaBaseFile::fileExists(marker))
            return edition;
    }
    return "Full";
}

KaString Application::readTextSetting(const KaString& path, const char* global)
{
    // A fresh Lua state for each call, so a global set by one settings file cannot be read as the
    // value of another.
    KaLuaGUI settings;
    if (!KaBaseFile::fileExists(path))
        return KaString();
    settings.load(path);
    return settings.value(global).toString();
}

void Application::Create()
{
    KaMainWindow* window = KaMainWindow::instance();
    KaCore* core = KaCore::instance();
    m_windowAndPointer.add(window->onActivationChanged, this, &Application::onWindowActivation, 0.0f);
    KaScreen::instance()->setColor(0.0f, 0.0f, 0.0f, 1.0f);

    KaString path = textsPath(core->language());
    // Each turn tests the path chosen by the turn before, then moves on to the next language. If
    // the current language's file exists, the first turn stops and the language is kept. If only
    // "fr" exists, "en" is set, found missing, then "fr" is set and the third turn stops.
    for (const char* language : kLanguages) {
        if (KaBaseFile::fileExists(path))
            break;
        core->setLanguage(language);
        path = textsPath(language);
    }
    // The loop ends without testing its last choice, "ru", so the path is checked once more. A
    // missing file is only logged: the load below is still tried, and the core stays set to "ru".
    if (!KaBaseFile::fileExists(path))
        KaLog("Application::Create: missing %s\n", path.c_str());
    m_locFile.load(path);
    core->addLoc(&m_locFile);

    guiCamera->projectionType = 4;
    // The screens keep their orientation whatever the window's shape.
    core->landscapeOrientation = true;

    // Everything in the orientation layout is drawn s times larger while it
    // covers the same share of the window.
    const float s = KaMainWindow::pixelsPerInch() / kReferencePixelsPerInch;
    m_orientationLayout.setName("orientationLayout");
    m_orientationLayout.setSizeType(KaILayout::Percent);
    // At 184 pixels per inch s is 2: the layout takes half the window in each direction and is
    // drawn twice as large, so it still fills the window.
    m_orientationLayout.setSize(KaVector3f32(1.0f / s, 1.0f / s, 0.0f));
    m_orientationLayout.setScale(KaVector3f32(s, s, 1.0f));
    window->addChild(&m_orientationLayout);
    m_orientationLayout.addChild(&m_rotationAnim);
    m_rotationAnim.create();

    m_mouseCursor.setName("mouseCursor");
    m_mouseCursor.load("2D/arrow6.png");
    m_mouseCursor.setAnchor(KaVector3f32(0.0f, 0.0f, 0.0f));
    // Positions are shares of the window (see onMouseMove).
    m_mouseCursor.setPositionType(KaILayout::Percent);
    // The plank overlay is no child of the window: the cursor is appended,
    // above the orientation layout.
    window->addChildBefore(&m_mouseCursor, &m_rotationAnim);

    // Connected once the cursor sprite is loaded and placed in the window, since the callback
    // moves it.
    m_windowAndPointer.add(KaInputMgr::instance()->onMovePrioritySignal(), this, &Application::onMouseMove, 0.0f);

    updateDefinition();
    const KaVector3f32 size = window->size();
    KaLog("[Application] create - mainWindow size: %fx%f\n", double(size.x), double(size.y));

    m_videoPlayer.load();
    // Reset before showNext, so that the sequence starts from its beginning.
    m_splashScreens.splashIndex = 0;
    m_splashScreens.showNext();

    // The game's formulas expect values from 0 to 32767: the engine's own
    // generator, never the C library's.
    kaSrand(static_cast<unsigned int>(KaRealTimer::systemTime() & 0xFFFFFFFFu));
    // Opens the gate in frame, which does nothing until the steps above are done.
    m_running = true;
    m_fadeTransition.onFadeFinishedSignal.add(this, &Application::onFadeFinished, 0.0f);
    m_endGameAnswers.add(m_endGamePopUp.onQuestionSignal, this, &Application::onEndGameQuestion, 0.0f);

    const float ppi = KaMainWindow::pixelsPerInch();
    // A window of 1920 by 1080 pixels at 96 per inch is 20 by 11.25 inches, which logs a diagonal
    // of about 22.9.
    const float w = size.x / ppi;
    const float h = size.y / ppi;
    KaLog("[Application] create - screenSize (diagonal, in inches): %f\n", double(std::sqrt(w * w + h * h)));
}

bool Application::frame()
{
    // Returns true here as well as after a full frame, so the result does not tell whether
    // anything was drawn.
    if (!m_running)
        return true;
    KaRenderer::instance()->reset();
    KaSoundManager::instance()->update();
    KaInputMgr::instance();
    // Timers, animations and videos advance before the warps are updated and drawn, so the picture
    // shows this turn's state and not the last one's.
    KaTimer::updateAll();
    KaAnimation::updateAll();
    KaVideo::updateAll();
    m_gameWarp.update();
    m_gameWarp.drawWarps();
    KaMainWindow::instance()->render();
    KaRenderer::instance()->renderTransparentMeshes();
    // Kept last: objects queued for deletion by a callback during the frame stay valid until the
    // updates and drawing that may still use them are over.
    KaObject::deletePendingObjects();
    return true;
}

// This and the functions below implement GameContext, so a page can open another one through that
// interface without knowing the application class.
void Application::showMainMenu()
{
    m_mainMenu.enter();
}

void Application::showProfilePage()
{
    m_profileMenu.enter();
}

void Application::showOptionsPage()
{
    m_optionsMenu.enter(1);
}

void Application::showLoadingPage()
{
    m_loadingMenu.enter();
}

void Application::showProloguePage()
{
    m_prologueMenu.enter();
}
