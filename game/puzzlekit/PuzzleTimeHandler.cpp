/*
 * Keeps one record per puzzle name and runs the overlay with the skip button for the puzzle being
 * played. A visit begins with start, which loads the GUI, connects the callbacks, counts the try
 * and notes the play clock's reading; getTotalTime turns that reading into seconds, and leave
 * stops the clocks and unloads the GUI. The play clock's alarm shows the button, and from then on
 * skipState follows its slides: out gives 2 and sets the retract alarm, back in gives 1, and a
 * click acts by that state. Saving and loading touch only the records.
 */
#include "PuzzleTimeHandler.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "foundation/KaLog.h"
#include "ui/KaButtonLayout.h"
#include "warp/KaWarpAttributes.h"

namespace {

// Timer readings and alarms are in microseconds, while delays, limits and records are in whole
// seconds.
const int64_t kSecond = 1000000;
// The extended button retracts after this long.
const uint64_t kRetractDelay = 2000000;

// The order matters: start pairs these by index with its array of finished callbacks, so a change
// here needs the same change there.
const char* const kSlides[] = {"skipDownFull", "skipDown", "skipUp"};

// Holds a 64-bit count at the ends of int instead of letting it wrap: a record already at
// 2147483647 stays there when 5 more seconds are played.
int clampedSeconds(int64_t seconds)
{
    if (seconds > INT_MAX)
        return INT_MAX;
    if (seconds < INT_MIN)
        return INT_MIN;
    return int(seconds);
}

// A saved count of seconds or of tries: never below zero.
void readCount(const TiXmlElement& puzzle, const char* name, int& value, const KaString& record)
{
    // Only a number really read is tested, so a saved -3 becomes 0 and is logged, while a field
    // without its attribute passes quietly.
    if (readWholeAttribute(puzzle, name, value) == KaAttributeRead::Read && value < 0) {
        KaLog("[PuzzleTimeHandler] load - \"%s\" %s %d is below zero: 0\n", record.c_str(), name, value);
        value = 0;
    }
}

} // namespace

const char* const PuzzleTimeHandler::kScript = "Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua";

PuzzleTimeHandler::PuzzleTimeHandler(GameContext& context)
    : skipState(0),
      skipDelay(0),
      startSecond(0),
      previousSeconds(0),
      overlayShown(false),
      m_context(context)
{
    skipTimer.onAlarm.add(this, &PuzzleTimeHandler::onTimer);
    popupTimer.onAlarm.add(this, &PuzzleTimeHandler::onPopupTimer);
}

PuzzleTimeHandler::~PuzzleTimeHandler()
{
}

int64_t PuzzleTimeHandler::clockSeconds() const
{
    return int64_t(skipTimer.timeElapsed()) / kSecond;
}

// Asks the option afresh at each call, so start and restartSkipDelay go by its value at that
// moment.
bool PuzzleTimeHandler::skipOffered() const
{
    return skipDelay > 0 && !m_context.options().difficulty;
}

void PuzzleTimeHandler::start(const KaString& name, int previous, int delay, bool arm)
{
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    setVisible(true);
    skipDelay = delay;

    gui.load(kScript);
    if (KaLayout* root = guiNode(gui, "PuzzleTimeHandler"))
        addChild(root);
    guiSetVisible(gui, "skip", false);
    guiSetVisible(gui, "popup", false);

    KaButtonLayout* skip = guiButton(gui, "skip");
    if (skip)
        skip->onValidatedSignal.add(this, &PuzzleTimeHandler::onSkipButton);
    if (KaButtonLayout* yes = guiButton(gui, "yes"))
        yes->onValidatedSignal.add(this, &PuzzleTimeHandler::onSkipConfirmed);
    if (KaButtonLayout* no = guiButton(gui, "no"))
        no->onValidatedSignal.add(this, &PuzzleTimeHandler::onSkipCancelled);

    // The base for getTotalTime; it stays fixed for the whole visit, and the visit's own seconds
    // are added to it at each reading.
    previousSeconds = previous;

    // Whatever layout the script named for them, the slides move the skip
    // button.
    bool (PuzzleTimeHandler::*const finished[])() = {&PuzzleTimeHandler::onSkipDownFullFinished,
                                                      &PuzzleTimeHandler::onSkipDownFinished,
                                                      &PuzzleTimeHandler::onSkipUpFinished};
    for (int i = 0; i < 3; ++i) {
        KaLuaGUI::PositionAnimation* slide = guiPositionAnimation(gui, kSlides[i]);
        if (!slide)
            continue;
        slide->onFinished.add(this, finished[i]);
        slide->target = skip;
        // Without a skip button the target and the setter are both null, so the slide never pairs
        // a setter with no object.
        slide->setter = skip ? &KaI3DObject2::setPosition : nullptr;
    }

    // A known puzzle keeps its time and its flags; another visit only raises its tries.
    if (PuzzleTimeData* record = findRecord(name)) {
        // Held at the top, as the seconds are: a save may hold any count.
        if (record->tries < INT_MAX)
            ++record->tries;
    } else {
        PuzzleTimeData made;
        made.name = name;
        made.tries = 1;
        records.pushBack(made);
    }
    currentPuzzle = name;

    if (skipTimer.stopped)
        skipTimer.start();
    if (popupTimer.stopped)
        popupTimer.start();
    // Read after the clock is started. The difference from this reading is the visit's time,
    // whatever the clock had counted before.
    startSecond = clockSeconds();
    overlayShown = true;

    // skipOffered has made sure that the delay is above zero, so the cast to unsigned cannot wrap:
    // a delay of 60 sets the alarm at 60000000.
    if (skipOffered() && arm)
        skipTimer.setAlarm(uint64_t(skipDelay) * kSecond);
    skipState = 0;
}

void PuzzleTimeHandler::leave()
{
    // The slides belong to the GUI, so they are looked up only while it is loaded and stopped
    // before the unload below.
    if (gui.loaded) {
        for (const char* name : kSlides)
            if (KaLuaGUI::PositionAnimation* slide = gui.layoutPositionLinearAnimation(name))
                slide->stop();
    }
    setVisible(false);
    skipTimer.clearAlarm();
    popupTimer.clearAlarm();
    skipTimer.stop();
    popupTimer.stop();
    gui.unload();
    overlayShown = false;
}

int PuzzleTimeHandler::getTotalTime(const KaString& name)
{
    // 64 bits: a visit longer than 2^32 microseconds goes on counting.
    const int64_t elapsed = clockSeconds() - startSecond;
    KaLog("[PuzzleTimeHandler] getTotalTime: %d + %d\n", previousSeconds, clampedSeconds(elapsed));
    // Computed from the fixed base, so repeated calls do not add up: 120 seconds from earlier
    // visits and 45 in this one store 165, however often it is asked.
    const int total = clampedSeconds(int64_t(previousSeconds) + elapsed);
    if (PuzzleTimeData* record = findRecord(name))
        record->played = total;
    return total;
}

// The pointer leads into the records array itself, so callers change the record through it; load
// clears that array, so don't keep the pointer.
PuzzleTimeHandler::PuzzleTimeData* PuzzleTimeHandler::findRecord(const KaString& name)
{
    for (unsigned int i = 0; i < records.size(); ++i)
        if (records[i].name == name)
            return &records[i];
    return nullptr;
}

int PuzzleTimeHandler::tries(const KaString& name)
{
    const PuzzleTimeData* record = findRecord(name);
    return record ? record->tries : 0;
}

int PuzzleTimeHandler::nbPuzzleWon(int limit) const
{
    int count = 0;
    // A limit of -1 drops the time condition. With won puzzles of 50 and 70 seconds, a limit of 60
    // counts one and -1 counts both.
    for (unsigned int i = 0; i < records.size(); ++i)
        if (records[i].won && (limit == -1 || records[i].played <= limit))
            ++count;
    return count;
}

int PuzzleTimeHandler::nbPuzzleWonInTime(int limit) const
{
    const int won = nbPuzzleWon(limit);
    // With fewer than two there is no sum to form, so the count stands as it is.
    if (won < 2)
        return won;
    // Shortest first gives the most that fit; when all fit in the records'
    // order the count is the same.
    std::vector<int32_t> times;
    for (unsigned int i = 0; i < records.size(); ++i)
        if (records[i].won && records[i].played <= limit)
            times.push_back(records[i].played);
    std::sort(times.begin(), times.end());
    // Summed in 64 bits: played seconds come from the save.
    int64_t total = 0;
    int count = 0;
    // With a limit of 100 and times 50, 30 and 40, the sums run 30, 70, 120: the third goes over,
    // and the result is 2.
    for (int32_t seconds : times) {
        total += seconds;
        if (total > limit)
            break;
        ++count;
    }
    return count;
}

bool PuzzleTimeHandler::isPuzzleWon(const KaString& name, int limit)
{
    const PuzzleTimeData* record = findRecord(name);
    if (!record)
        return false;
    if (limit == -1)
        return record->won;
    return record->won && record->played <= limit;
}

// Sets the flag alone; the time is stored by getTotalTime. A name without a record changes
// nothing, as no record is made here.
void PuzzleTimeHandler::setWon(const KaString& name)
{
    if (PuzzleTimeData* record = findRecord(name))
        record->won = true;
}

void PuzzleTimeHandler::setSkipped(const KaString& name)
{
    if (PuzzleTimeData* record = findRecord(name))
        record->skipped = true;
}

void PuzzleTimeHandler::disableSkip()
{
    skipTimer.clearAlarm();
    // Outside a visit the GUI is unloaded and there is no button to disable.
    if (!overlayShown)
        return;
    if (KaButtonLayout* skip = guiButton(gui, "skip"))
        skip->setEnable(false);
}

void PuzzleTimeHandler::restartSkipDelay()
{
    if (!overlayShown || !skipOffered())
        return;
    skipTimer.clearAlarm();
    // Back to 0 so that onTimer plays the full slide again. startSecond is left alone, so the time
    // already played still counts.
    skipState = 0;
    guiSetVisible(gui, "skip", false);
    skipTimer.setAlarm(uint64_t(skipDelay) * kSecond);
}

void PuzzleTimeHandler::save(TiXmlNode* parent)
{
    TiXmlElement* element = new TiXmlElement("PuzzleTimeHandler");
    for (unsigned int i = 0; i < records.size(); ++i) {
        const PuzzleTimeData& record = records[i];
        TiXmlElement* puzzle = new TiXmlElement("Puzzle");
        puzzle->SetAttribute("name", record.name.c_str());
        puzzle->SetAttribute("played", record.played);
        puzzle->SetAttribute("try", record.tries);
        puzzle->SetAttribute("skip", record.skipped ? 1 : 0);
        puzzle->SetAttribute("win", record.won ? 1 : 0);
        // TinyXML's LinkEndChild hands the node to its parent, which deletes it; nothing here may
        // delete it as well.
        element->LinkEndChild(puzzle);
    }
    parent->LinkEndChild(element);
}

void PuzzleTimeHandler::load(const TiXmlElement* element)
{
    // The element must not be null. The old records go first, so an element without puzzles leaves
    // none.
    records.clear();
    for (const TiXmlElement* puzzle = element->FirstChildElement("Puzzle"); puzzle;
         puzzle = puzzle->NextSiblingElement("Puzzle")) {
        PuzzleTimeData record;
        record.name = KaString(puzzle->Attribute("name"));
        int played = record.played;
        int tries = record.tries;
        int skipped = 0;
        int won = 0;
        readCount(*puzzle, "played", played, record.name);
        readCount(*puzzle, "try", tries, record.name);
        readWholeAttribute(*puzzle, "skip", skipped);
        readWholeAttribute(*puzzle, "win", won);
        record.played = played;
        record.tries = tries;
        // Any number other than 0 counts as set, though save writes only 1 and 0.
        record.skipped = skipped != 0;
        record.won = won != 0;
        records.pushBack(record);
    }
}

// ------------------------------------------------------- the skip button

void PuzzleTimeHandler::play(const char* slide)
{
    if (KaLuaGUI::PositionAnimation* animation = guiPositionAnimation(gui, slide))
        animation->play();
}

bool PuzzleTimeHandler::anySlideRunning() const
{
    for (const char* name : kSlides) {
        const KaLuaGUI::PositionAnimation* slide = gui.layoutPositionLinearAnimation(name);
        // A slide counts as running until its own timer has stopped.
        if (slide && !slide->timer.stopped)
            return true;
    }
    return false;
}

bool PuzzleTimeHandler::onTimer()
{
    KaLog("[PuzzleTimeHandler] onTimer - show skip button\n");
    guiSetVisible(gui, "skip", true);
    // The full slide belongs to the first showing only; in another state the button is just made
    // visible.
    if (skipState == 0)
        play("skipDownFull");
    return false;
}

bool PuzzleTimeHandler::onSkipDownFullFinished()
{
    // Reached from both slides down, so the button retracts after the same two seconds whether it
    // came by the alarm or by a click.
    popupTimer.setAlarm(kRetractDelay);
    skipState = 2;
    return false;
}

bool PuzzleTimeHandler::onSkipDownFinished()
{
    return onSkipDownFullFinished();
}

bool PuzzleTimeHandler::onPopupTimer()
{
    // An alarm that finds the button not fully out does nothing.
    if (skipState == 2)
        play("skipUp");
    return false;
}

bool PuzzleTimeHandler::onSkipUpFinished()
{
    skipState = 1;
    return false;
}

bool PuzzleTimeHandler::onSkipButton()
{
    // skipState changes only when a slide ends, so during a slide it still tells the old position;
    // a click then would start a second slide on the same button.
    if (anySlideRunning())
        return false;
    switch (skipState) {
    case 0:
        play("skipDownFull");
        break;
    case 1:
        play("skipDown");
        break;
    default:
        // Keeps the button from retracting while the question is open; onSkipCancelled plays that
        // slide itself.
        popupTimer.clearAlarm();
        guiSetVisible(gui, "popup", true);
        break;
    }
    return false;
}

bool PuzzleTimeHandler::onSkipConfirmed()
{
    // Hidden before the signal, because a listener that calls leave unloads the GUI.
    guiSetVisible(gui, "popup", false);
    skipSignal.call();
    return false;
}

bool PuzzleTimeHandler::onSkipCancelled()
{
    guiSetVisible(gui, "popup", false);
    // When this slide ends the state is 1, so the next click slides the button out again before
    // another one can ask.
    play("skipUp");
    return false;
}
