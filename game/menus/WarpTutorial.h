#pragma once
// The in-game help panel: a tutorial text slides up over the game with a
// short voice line, and the warp script hears when the voice has ended.
// The game controller loads it with the in-game screen into "dialogLayout"
// and stops its voice and unloads its GUI when the game is left.
//
// Here: loading the panel, the queue of texts, showing each with its voice
// and hiding the panel. The particles around the panel come with the panel
// itself.
#include "base/GameContext.h"
#include "foundation/KaArray.h"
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

    explicit WarpTutorial(GameContext& context);
    ~WarpTutorial() override;

    // Builds the panel from "GUI/warpTutorial.lua": its lock button, hidden
    // and letting clicks through, is its one child.
    void load();
    // The game is left: the queue empties and the voice stops without the
    // script hearing of it, then the GUI goes.
    void unload();
    // Queues a text; it shows at once when it is the only one waiting.
    void pushTutorial(const KaString& id, const KaString& text);
    // Shows the first queued text: the music ducks, the lock button shows,
    // the text goes into "text" through the GUI's "textFormat", its voice
    // plays on "dialog" and the panel slides up.
    void launchNextTutorial();
    // Stops the voice (the script hears of the text's end) and slides the
    // panel down; nothing while texts wait.
    void hideTutorial();
    // The voice ended: the script hears of it, then the next text shows.
    bool onVoiceFinished();

    KaLuaGUI gui;
    // The voice of the text on screen, on the channel "dialog".
    KaMusic voiceLine;
    // The id of each text whose voice has ended.
    KaSignal1Param<const KaString&> onTutorialFinishedSignal;
    // Oldest first.
    KaArray<TutorialData> pendingTutorials;
    TutorialData currentTutorial;

private:
    WarpTutorial(const WarpTutorial&) = delete;
    WarpTutorial& operator=(const WarpTutorial&) = delete;

    // Set while the panel itself stops or changes the voice.
    bool m_switching;
    GameContext& m_context;
};
