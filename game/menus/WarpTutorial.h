#pragma once
// The in-game help panel: a tutorial text slides up over the game with a
// short voice line and a few sparkles, and the warp script hears when the
// voice has ended. The game controller loads it with the in-game screen
// into "dialogLayout" and stops its voice and unloads its GUI when the game
// is left.
//
// Every text's voice is the same few seconds of silence, so a text stays
// that long before the script hears of its end; a text pushed over another
// replaces it and the one voice ends for the last text. The music is
// ducked to half while a text shows and let go when the panel goes down.
#include "base/GameContext.h"
#include "base/ParticleEffect.h"
#include "core/KaTimer.h"
#include "foundation/KaLinkedList.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class WarpTutorial : public KaLayout
{
public:
    struct TutorialData
    {
        KaString id;
        KaString text;
        KaString voice;
    };
    typedef KaLinkedList<TutorialData> TutorialList;

    explicit WarpTutorial(GameContext& context);
    ~WarpTutorial() override;

    // Builds the panel from "GUI/warpTutorial.lua": its lock button, hidden
    // and letting clicks through, is its one child; both slides drive the
    // anchor of "tutorial".
    void load();
    // The game is left: the queue empties and the voice stops without the
    // script hearing of it, then the GUI goes.
    void unload();
    // Queues a text; it shows at once when it is the only one waiting.
    void pushTutorial(const KaString& id, const KaString& text);
    // Shows the first queued text: the music ducks, the lock button shows,
    // the text goes into "text" through the GUI's "textFormat", its voice
    // plays on "dialog" and the panel slides up (sparkles once it is up).
    void launchNextTutorial();
    // Stops the voice (the script hears of the text's end), lets the music
    // go and slides the panel down; nothing while texts wait.
    void hideTutorial();
    // Three bursts of sparkles around the panel.
    void startParticles();
    // The voice ended: the script hears of it, then the next text shows.
    bool onVoiceFinished();
    bool onAnimationUpFinished();
    // The lock button goes, unless a text came meanwhile.
    bool onAnimationDownFinished();

    KaLuaGUI gui;
    // The voice of the text on screen, on the channel "dialog".
    KaMusic voiceLine;
    // Oldest first.
    TutorialList pendingTutorials;
    TutorialData currentTutorial;
    // The id of each text whose voice has ended.
    KaSignal1Param<const KaString&> onTutorialFinishedSignal;
    ParticleEffect particles;

private:
    WarpTutorial(const WarpTutorial&) = delete;
    WarpTutorial& operator=(const WarpTutorial&) = delete;

    // The panel is at the up slide's end (anchor y 1 or more).
    bool panelUp();
    // A text whose voice cannot play ends after its reading time.
    bool onSilentEnd();

    // Set while the panel itself stops or changes the voice.
    bool m_switching;
    KaTimer m_silentEnd;
    GameContext& m_context;
    // The voice's end and the silent line's, for its whole life; declared
    // after the voice, which stops as it goes.
    KaConnections m_own;
};
