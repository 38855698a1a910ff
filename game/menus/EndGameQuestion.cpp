/*
 * Plays the closing question as a chain of endings: each finished video or sound is compared with
 * the entries named in the GUI script, and the match decides what comes next. The videos run on
 * the video player it is given, the sound on its own music object. The loaded GUI doubles as the
 * "open" flag that the handlers test before reading from it.
 */
#include "EndGameQuestion.h"

#include "VideoPlayer.h"
#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaSpriteLayout.h"

EndGameQuestion::EndGameQuestion(GameContext& context, VideoPlayer& videoPlayer)
    : m_context(context), m_videoPlayer(videoPlayer)
{
}

EndGameQuestion::~EndGameQuestion()
{
    leave();
}

void EndGameQuestion::enter()
{
    if (gui.loaded)
        return;
    if (!gui.load("GUI/EndGameQuestion.lua")) {
        KaLog("[EndGameQuestion] enter - no GUI/EndGameQuestion.lua: the main menu instead\n");
        gui.unload();
        m_context.showMainMenu();
        return;
    }
    if (KaLayout* root = guiNode(gui, "EndGameQuestion"))
        m_videoPlayer.addChild(root);
    guiSetVisible(gui, "popUp", false);
    if (KaButtonLayout* yes = guiButton(gui, "yesButton"))
        yes->onValidatedSignal.add(this, &EndGameQuestion::onYesButton, 0.0f);
    if (KaButtonLayout* no = guiButton(gui, "noButton"))
        no->onValidatedSignal.add(this, &EndGameQuestion::onNoButton, 0.0f);
    // Other pages play movies on this player too, so these connections last for one visit only and
    // leave() drops them together.
    m_visit.add(m_videoPlayer.onVideoFinishedSignal, this, &EndGameQuestion::onVideoFinished, 0.0f);
    m_visit.add(music.onStop, this, &EndGameQuestion::onSoundFinished, 0.0f);

    m_videoPlayer.playMovie(guiString(gui, "videoFirst"), KaString(), KaString(), KaString());
    music.setLoop(false);
    if (!music.load(KaPath(guiString(gui, "soundFirst"))) || !music.play())
        KaLog("[EndGameQuestion] enter - can't play the first sound\n");
}

bool EndGameQuestion::onVideoFinished(KaString video)
{
    if (!gui.loaded)
        return false;
    const KaString first = guiString(gui, "videoFirst");
    const KaString second = guiString(gui, "videoSecond");
    // The second video is started again at each of its own ends, which is what makes it loop. An
    // end under a name not tested here changes nothing.
    if (video == first || video == second) {
        m_videoPlayer.playMovie(second, KaString(), KaString(), KaString());
        m_videoPlayer.setSkipEnabled(false);
        guiSetVisible(gui, "popUp", true);
        m_videoPlayer.cursorHandling = true;
        m_context.mouseCursor().setVisible(true);
    } else if (video == guiString(gui, "videoYes") || video == guiString(gui, "videoNo")) {
        m_videoPlayer.cursorHandling = true;
        m_context.mouseCursor().setVisible(true);
        leave();
        m_context.showMainMenu();
    }
    return false;
}

bool EndGameQuestion::onSoundFinished()
{
    if (!gui.loaded || music.filePath() != KaPath(guiString(gui, "soundFirst")))
        return false;
    music.setLoop(true);
    music.load(KaPath(guiString(gui, "soundSecond")));
    music.play();
    return false;
}

// The argument is the name of a script value, not a file: "videoYes" is looked up here, and
// onVideoFinished() looks it up again to recognise the end. The cursor stays hidden until then.
void EndGameQuestion::answer(const char* video)
{
    m_videoPlayer.playMovie(guiString(gui, video), KaString(), KaString(), KaString());
    m_videoPlayer.cursorHandling = false;
    m_context.mouseCursor().setVisible(false);
    guiSetVisible(gui, "popUp", false);
}

bool EndGameQuestion::onYesButton()
{
    answer("videoYes");
    return false;
}

bool EndGameQuestion::onNoButton()
{
    answer("videoNo");
    return false;
}

void EndGameQuestion::leave()
{
    // Disconnected before the stop, so that an end reported by it cannot reach onSoundFinished()
    // and start the second sound.
    m_visit.clear();
    music.stop();
    if (!gui.loaded)
        return;
    if (KaLayout* root = dynamic_cast<KaLayout*>(gui.layout("EndGameQuestion")))
        m_videoPlayer.removeChild(root);
    gui.unload();
}
