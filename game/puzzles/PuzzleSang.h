#pragma once
// The blood analysis board: three drops run together along paths drawn on
// the background picture, at 100 picture pixels a second. Each drop faces a
// multiple of 90 degrees; it turns a quarter at every corner of its path
// and by the turn angle of every active round button it crosses. Six
// squares demand an orientation: a drop crossing an unmarked square facing
// otherwise fails the run (red mark, every drop stopped, the board reset
// 1 s later). At the ends of their paths all three must face their victory
// angles: a drop forms, falls into the beaker, the beaker fills, and the
// board is won 2 s later. Before and during a run the player toggles any of
// the eighteen round buttons; "play" starts the run.
//
// The panorama is neither stepped nor drawn under the board, its markers
// hidden. "quit" stores the time and leaves without a script call. Nothing
// is saved but the time record; each visit starts from the board reset.
//
// Its GUI script gives the root "PuzzleSang", the sprite "background" (its
// picture's pixels are the paths' unit), the buttons "play", "quit" and
// "roundButton0" … "roundButton17" with, for each k, the sprites
// "activeUp<k>", "activeDown<k>", "activeRollover<k>" and the same
// "inactive…"; the layouts "squareButton0" … "squareButton5" with their
// marks "squareButtonWhite<j>" and "squareButtonRed<j>"; the drops
// "goutte0" … "goutte2", the sequences "goutteBas" and "becher", the move
// "goutteBasDown" and the sprite "redPlay". Its text values:
// "squareRotations" ("%d:%d:%d:%d:%d:%d"), "path<i>Step<j>" ("%fx%f", a
// path ends before its first empty value), "victoryAngles" ("%d:%d:%d"),
// "button<k>Rotation" ("%d", empty: 0), "skipDelay", and the sounds
// "soundClick" (looping while the drops run), "soundOk", "soundKo" and
// "soundFill".
#include "foundation/KaArray.h"
#include "foundation/KaQuaternion.h"
#include "foundation/KaVector.h"
#include "media/KaMusic.h"
#include "puzzlekit/Puzzle.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaSpriteLayout.h"

class KaILayout;
struct PuzzleEntry;

class PuzzleSang : public Puzzle
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kDrops = 3;
    static const int kSquares = 6;
    static const int kRoundButtons = 18;

    PuzzleSang(GameContext& context, PuzzleTimeHandler& timeHandler);
    ~PuzzleSang() override;

    // A drop's or a square's orientation: a turn by that many degrees about
    // the screen's normal pointing away.
    static KaQuaternion angleQuaternion(int degrees);
    // The multiple of 90 (0 to 360) whose window, from 10 degrees below it
    // to 80 above, holds the rotation's whole degrees; a rotation about the
    // normal pointing at the viewer reads from 360 down.
    static int angleOf(const KaQuaternion& rotation);
    // The quarter turn at a corner from the segment in to the segment out
    // (picture pixels): +90 or -90; 0 (logged) for segments that are not
    // perpendicular.
    static int cornerTurn(const KaVector3f32& in, const KaVector3f32& out);
    // Milliseconds for a move between two user positions: 10 per picture
    // pixel.
    static float moveDuration(const KaVector3f32& from, const KaVector3f32& to, const KaVector3f32& pictureSize);

    // Every drop unrotated on its first point, every round button inactive,
    // no mark, "play" up (disabled for a board that cannot run).
    void resetBoard();
    // Toggles round button k between inactive and active; whichever state
    // the pointer leaves it in, a second click takes it back.
    bool onRoundButton(int k);
    // The victory sequence: the drop formed falls, the beaker fills, then
    // the win in 2 s.
    bool onDropFormed();
    bool onDropFell();
    bool onBeakerFilled();
    bool onRestartAlarm();
    // "quit": the seconds stored and the board left, no script call.
    bool storeTimeAndLeave();

    // The run.
    bool onPlay();
    bool onTick();
    // The point (background pixels) lies in the widget's area, bounds
    // included.
    bool isInside(KaILayout* layout, const KaVector3f32& point) const;
    int dropAngle(int i) const;
    void moveToNextPoint(int i);
    void turnAtCorner(int i);
    bool onDropMoved(int i);
    void checkVerdict();
    void stopRun();

    // Whether this visit's paths and picture let the drops run.
    bool canRun() const { return m_canRun; }

    KaVector3f32 backgroundSize;
    KaVector3f32 pictureSize;
    KaArray<KaArray<KaVector3f32>> paths;
    KaArray<unsigned int> pathStep;
    KaArray<bool> turnReady;
    KaArray<bool> endAngleOk;
    KaArray<int> victoryAngles;
    int squareRotations[kSquares];
    KaArray<int> buttonRotations;
    KaTimer tickTimer;
    KaTimer restartTimer;
    KaCurveAnim2<KaSpriteLayout, KaQuaternion> rotationAnimations[kDrops];
    KaCurveAnim2<KaSpriteLayout, KaVector3f32> moveAnimations[kDrops];
    KaMusic clickSound;

protected:
    void bindWidgets() override;
    void readValues() override;
    void drawPieces() override;
    void teardown() override;

private:
    KaSpriteLayout* drop(int i) const;
    bool onDropTurned(int i);
    // The drop stands on the last point of its path.
    bool atPathEnd(int i) const;
    void playEffect(const char* value);
    // The active or inactive pictures become the button's three states.
    void setButtonLayouts(int k, bool active);
    // A numbered script value read as numbers: the missing ones are 0.
    void readNumbers(const char* value, int* numbers, int count);

    bool m_canRun;
    // The drops' turns and moves' ends, while open.
    KaConnections m_dropMoves;
};
