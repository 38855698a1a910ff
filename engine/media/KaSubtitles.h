#pragma once
// KaSubtitles: a subtitle track. Timed lines read from an SRT file or from a
// named set of an XML subtitle file, stepped through by the one-shot alarm
// of a game-time timer: each step emits the text to show, or an empty text
// to hide it, through onTextChanged. The track draws nothing itself.
//
// Times are microseconds from the first frame after start. Lines stay in
// file order; a line that starts before the previous one ends is shown at
// the first timer update after that one is hidden.
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "core/KaTimer.h"

// One line of a track.
struct SubtitleLine
{
    SubtitleLine() : index(0), startTime(0.0), endTime(0.0) {}

    // SRT: the block's number minus 1 (playback does not read it).
    int32_t index;
    // Shown at startTime and hidden at endTime, microseconds.
    double startTime;
    double endTime;
    // The lines of an SRT block, each followed by "<br/>".
    KaString text;
};

class KaSubtitles
{
public:
    KaSubtitles();
    virtual ~KaSubtitles();

    // Empties the lines and, when the file exists, reads it: "x.srt" as SRT,
    // "x.xml" as the XML sets whose name is the part of the file name before
    // its first "." (of nameSource's file name when it is given). Any other
    // extension (the three characters after the first ".") leaves the track
    // empty.
    void load(const KaString& path, const KaString& nameSource = KaString());
    // The readers of filePath; both append to lines.
    void parseSrt();
    void parseXml();

    // Hides the text at once, then shows each line from its start to its
    // end; the timer stops after the last one.
    void start();
    // Stops the timer; a pending step does not come.
    void stop();
    // The alarm's callback: hides the text and waits for the next line's
    // start, or shows that line and waits for its end. Never consumes the
    // alarm.
    bool step();
    // Microseconds from the end of the line shown last to the start of the
    // next one (the start of the first line before any is shown); 0 when no
    // line is left.
    double timeToNextLine() const;

    // The text shown for a line: textFormat filled with the line's text by
    // KaFillFormat (its first "%s" replaced, "%%" a percent sign, any other
    // "%" shown as it stands).
    KaString formatText(const KaString& text) const;

    // The file loaded last, the set name looked for in XML files and the
    // extension that chose the reader.
    KaString filePath;
    KaString name;
    KaString extension;
    // Set by the owner: how a line is shown, with one "%s".
    KaString textFormat;
    // The next step hides the text (else it shows the next line).
    bool hideNext;
    KaArray<SubtitleLine> lines;
    // Index of the next line to show.
    int32_t nextLine;
    // The text to show; empty to hide it.
    KaSignal1Param<KaString> onTextChanged;
    KaTimer timer;

private:
    KaSubtitles(const KaSubtitles&) = delete;
    KaSubtitles& operator=(const KaSubtitles&) = delete;

    // Arms the alarm 'delay' microseconds ahead; a delay in the past fires
    // at the next timer update.
    void setAlarmIn(double delay);
};
