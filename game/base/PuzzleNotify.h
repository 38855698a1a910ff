#pragma once
// A queue of short voiced lines, spoken one after another on the "dialog"
// channel, the text of the line being spoken shown in the owner's text
// layout. A screen that talks holds one: it resets it when it opens, pushes
// lines as things happen, clears it when it closes, and may listen for the
// end of a line (the closing line ends the queue for good, until the next
// reset).
//
// One slot holds a pending line: it is taken again every time the queue
// runs empty, so a pending line with a voice repeats, and one without a
// voice simply stays on screen until another line starts.
#include "core/KaTimer.h"
#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"

class KaITextLayout;

class PuzzleNotify
{
public:
    struct PuzzleNotifyData
    {
        // The text shown and the line's identity; "NULL" once it has ended.
        KaString key;
        // Under "Sounds/Dialogs/", with or without ".ogg"; may be empty.
        KaString sound;
        bool pending = false;
        // The queue stops after this line.
        bool stopAfter = false;
        // Handed to the finished signals.
        KaString name;
    };

    PuzzleNotify();
    ~PuzzleNotify();

    // Starts a session: the lines of the last one are forgotten and a
    // stopped queue runs again. A line still speaking goes on to its end.
    void reset(KaITextLayout* listener);
    // Forgets the waiting lines and the pending slot; a line speaking goes
    // on to its end, and its end is still told.
    void clear();
    // A key queued or current is not queued again: false, the line
    // dropped.
    bool push(const KaString& key, const KaString& sound, bool pending, bool stopAfter, const KaString& name);
    // Starts the next line unless one speaks or the queue has stopped.
    void playNext();
    // A line has started and its end has not been told yet (a cleared
    // queue still tells it).
    bool lineUnderWay() const { return m_awaitingEnd; }
    // The end of the line speaking: told, then the next one starts.
    bool onMusicFinished();

    // Oldest first.
    KaArray<PuzzleNotifyData> queue;
    // The line speaking, or the last one.
    PuzzleNotifyData current;
    PuzzleNotifyData pendingLine;
    bool hasPendingLine;
    // Not owned; may be null (the lines are then only heard).
    KaITextLayout* listener;
    KaMusic music;
    // The name of a closing line that has ended.
    KaSignal1Param<KaString> onStopLineFinished;
    // The name of any other line that has ended.
    KaSignal1Param<KaString> onLineFinished;
    // A closing line has started: nothing more starts until reset.
    bool stopped;
    KaString currentName;

private:
    PuzzleNotify(const PuzzleNotify&) = delete;
    PuzzleNotify& operator=(const PuzzleNotify&) = delete;

    // Stops the music and plays the file on it; false when the file is
    // missing or cannot play.
    bool startVoice(const KaString& path);
    bool onEndDue();

    // A line has started and its end is not over yet. A stream that has
    // run out stops only at the sound manager's next step, and the
    // listeners of an end may push: until the end is over the next line
    // waits, so that the ends come in order, and a stop of the music that
    // ends no line (while it is set up for the next one) is not taken for
    // one.
    bool m_awaitingEnd;
    // Ends, once it has been up long enough to read, a line that should
    // have sounded but found nothing playable: otherwise it would never
    // end.
    KaTimer m_endTimer;
    // The ends of its own voice and timer.
    KaConnections m_own;
};
