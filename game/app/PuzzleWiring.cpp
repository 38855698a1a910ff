// The links between puzzles, and between a puzzle and the game, that no
// entry of the catalogue says: the only place of the game's controller,
// besides the catalogue, that names a puzzle.
#include "Application.h"
#include "GameWarp.h"
#include "puzzles/PuzzleBoussole.h"
#include "puzzles/PuzzleBras.h"
#include "puzzles/PuzzleKaragoz.h"
#include "puzzles/PuzzlePhoto.h"
#include "puzzles/PuzzlePulverisateur.h"
#include "puzzles/PuzzleTelephone.h"

void GameWarp::wirePuzzles()
{
    // For the controller's whole life.
    puzzle<PuzzleKaragoz>().repairSignal.add(this, &GameWarp::onKaragozRepaired, 0.0f);
}

bool GameWarp::onKaragozRepaired()
{
    puzzle<PuzzleBras>().setDerviche();
    return false;
}

void GameWarp::relinkLoadedPuzzles()
{
    // The arm keeps its dervish only once tried: a machine repaired before
    // the arm's first visit tells it again.
    if (!puzzle<PuzzleKaragoz>().dervicheBroken)
        puzzle<PuzzleBras>().setDerviche();
}

void GameWarp::puzzlesFollowYaw()
{
    PuzzleBoussole& compass = puzzle<PuzzleBoussole>();
    if (compass.visible())
        compass.setNeedleAngle(yaw);
}

void GameWarp::puzzlesTakePress()
{
    PuzzlePulverisateur& sprayer = puzzle<PuzzlePulverisateur>();
    if (sprayer.visible())
        sprayer.onClick();
}

void GameWarp::closePuzzlesFirst()
{
    // The viewfinder closes first, as its "quit" does: its "PuzzlePhotoExit"
    // runs in the game being left, before any other puzzle closes.
    puzzle<PuzzlePhoto>().quit();
}

bool GameWarp::puzzleHidesBagButton()
{
    return puzzle<PuzzlePhoto>().isRunning();
}

// The dialogs speak through the telephone while it shows.
bool Application::telephoneVisible()
{
    return m_gameWarp.puzzle<PuzzleTelephone>().visible();
}

void Application::telephoneHidePerso()
{
    m_gameWarp.puzzle<PuzzleTelephone>().hidePerso();
}

// A line without an avatar speaks for no contact but the empty one.
void Application::telephoneStartSpeaking(const KaString* avatar)
{
    m_gameWarp.puzzle<PuzzleTelephone>().lineStarted(avatar ? *avatar : KaString());
}

void Application::telephoneStopSpeaking(const KaString* avatar)
{
    m_gameWarp.puzzle<PuzzleTelephone>().lineFinished(avatar ? *avatar : KaString());
}

void Application::telephoneShowSpeakingFrames(const KaString* avatar)
{
    m_gameWarp.puzzle<PuzzleTelephone>().showSpeakingFrames(avatar ? *avatar : KaString());
}

void Application::telephoneShowIdleFrames(const KaString* avatar)
{
    m_gameWarp.puzzle<PuzzleTelephone>().showIdleFrames(avatar ? *avatar : KaString());
}
