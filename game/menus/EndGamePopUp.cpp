#include "EndGamePopUp.h"

#include "VideoPlayer.h"
#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "foundation/KaLog.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"

namespace {

// The trophy of a profile whose two best scores reach the threshold.
const char* const kScoreTrophy = "I_trophy_001";
const int kScoreTrophyThreshold = 300;

} // namespace

EndGamePopUp::EndGamePopUp(GameContext& context, VideoPlayer& videoPlayer)
    : m_context(context), m_videoPlayer(videoPlayer)
{
}

EndGamePopUp::~EndGamePopUp()
{
}

void EndGamePopUp::enter()
{
    gui.load("GUI/EndGamePopUp.lua");
    if (KaLayout* root = guiNode(gui, "endGamePopUp"))
        m_context.orientationLayout().addChildBefore(root, &m_context.rotationAnim());

    const int profile = m_context.currentProfileIndex();
    const ProfileSummary before = m_context.profileSummary(profile);
    if (before.bestScore + before.prologueBestScore >= kScoreTrophyThreshold)
        m_context.winProfileTrophy(kScoreTrophy);

    // Read after the award, so that a trophy just won counts.
    const ProfileSummary after = m_context.profileSummary(profile);
    const int score = after.prologueBestScore + int(m_context.score());
    const KaString line = fillTwoIntegers(guiString(gui, "textFormat"), score, after.trophies);
    if (KaITextLayout* text = guiText(gui, "text"))
        text->setText(line);

    if (KaButtonLayout* quit = guiButton(gui, "quit"))
        quit->onValidatedSignal.add(this, &EndGamePopUp::onQuitButton, 0.0f);
    // Optional: without it the pop-up only quits.
    if (KaButtonLayout* question = gui.buttonLayout("questionButton"))
        question->onValidatedSignal.add(this, &EndGamePopUp::onQuestionButton, 0.0f);
}

bool EndGamePopUp::onQuitButton()
{
    m_videoPlayer.playMovie(guiString(gui, "videoExtro"), guiString(gui, "soundExtro"), KaString(), KaString());
    leave();
    return false;
}

bool EndGamePopUp::onQuestionButton()
{
    leave();
    onQuestionSignal.call();
    return false;
}

void EndGamePopUp::leave()
{
    m_context.releaseTrophies();
    // Released inside its own click: the GUI is deleted after the dispatch.
    gui.unload();
}
