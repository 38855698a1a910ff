#include "PuzzleNotify.h"

#include "GameContext.h"
#include "ReadingTime.h"
#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "ui/KaITextLayout.h"

PuzzleNotify::PuzzleNotify()
    : hasPendingLine(false), listener(nullptr), stopped(false), m_awaitingEnd(false)
{
    m_own.add(music.onStop, this, &PuzzleNotify::onMusicFinished, 0.0f);
    m_own.add(m_endTimer.onAlarm, this, &PuzzleNotify::onEndDue, 0.0f);
}

PuzzleNotify::~PuzzleNotify()
{
    m_own.clear();
}

void PuzzleNotify::reset(KaITextLayout* newListener)
{
    listener = newListener;
    queue.clear();
    // The manager then stops the music once a line has played.
    music.setLoop(false);
    stopped = false;
    currentName.clear();
    hasPendingLine = false;
}

void PuzzleNotify::clear()
{
    queue.clear();
    current.key.clear();
    hasPendingLine = false;
}

bool PuzzleNotify::push(const KaString& key, const KaString& sound, bool pending, bool stopAfter,
                        const KaString& name)
{
    for (unsigned i = 0; i < queue.size(); ++i)
        if (queue[i].key == key)
            return false;
    if (current.key == key)
        return false;
    const PuzzleNotifyData line{key, sound, pending, stopAfter, name};
    if (pending) {
        pendingLine = line;
        hasPendingLine = true;
    } else {
        queue.pushBack(line);
    }
    playNext();
    return true;
}

void PuzzleNotify::playNext()
{
    if (stopped)
        return;
    if (music.isPlaying() || m_awaitingEnd)
        return;
    if (queue.size() == 0) {
        if (!hasPendingLine)
            return;
        // The slot keeps its line for the next time the queue runs empty.
        current = pendingLine;
    } else {
        current = queue[0];
        queue.remove(0);
    }
    if (current.stopAfter)
        stopped = true;
    currentName = current.name;

    // A pending line without a voice is only shown; every other line
    // sounds, the silence at least, so that its text stays its time.
    KaString path;
    if (!current.sound.isEmpty()) {
        path = "Sounds/Dialogs/";
        path.append(current.sound);
        if (!current.sound.find(".ogg"))
            path.append(".ogg");
    } else if (!current.pending) {
        path = kSilentVoice;
    }
    if (!path.isEmpty()) {
        bool started = startVoice(path);
        if (!started && !(path == kSilentVoice))
            started = startVoice(kSilentVoice);
        if (!started) {
            // A pending line that ended would only be taken again at once:
            // it stays shown, as one without a voice.
            if (current.pending && !current.stopAfter) {
                KaLog("[PuzzleNotify] playNext - nothing playable for \"%s\": the line stays shown\n",
                      path.c_str());
            } else {
                KaLog("[PuzzleNotify] playNext - nothing playable for \"%s\": the line ends after its reading "
                      "time\n",
                      path.c_str());
                m_awaitingEnd = true;
                // Counted from the next frame, as for the first line.
                m_endTimer.stop();
                m_endTimer.start();
                m_endTimer.setAlarm(readingTime(current.key));
            }
        }
    }

    if (listener)
        listener->setText(current.key);
}

bool PuzzleNotify::startVoice(const KaString& path)
{
    if (!KaBaseFile::fileExists(path))
        return false;
    music.stop();
    music.setChannelName("dialog");
    music.load(path);
    if (music.play()) {
        m_awaitingEnd = true;
        return true;
    }
    // What a failed start may leave behind goes now, while its stop ends
    // no line.
    music.stop();
    return false;
}

bool PuzzleNotify::onMusicFinished()
{
    if (!m_awaitingEnd)
        return false;
    m_endTimer.clearAlarm();
    // Lines pushed by the listeners wait until this one is over.
    if (stopped)
        onStopLineFinished.call(currentName);
    else
        onLineFinished.call(currentName);
    current.key = "NULL";
    m_awaitingEnd = false;
    playNext();
    return false;
}

bool PuzzleNotify::onEndDue()
{
    return onMusicFinished();
}
