/*
 * Runs a countdown in whole seconds with a gauge on screen and tells the warp script when it ends.
 * Each tick takes one second off, redraws the gauge and sets the alarm for the next, until onTick
 * stops the countdown and calls the script. The running flag guards start against a second call,
 * and load goes through start before it puts back the saved seconds.
 */
#include "PuzzleTimer.h"

#include <cstring>

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "core/KaLua.h"
#include "foundation/KaLog.h"
#include "ui/KaLayout.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaWarpAttributes.h"

namespace {

const uint64_t kSecond = 1000000;

} // namespace

const char* const PuzzleTimer::kScript = "Puzzles/PuzzleTimer/PuzzleTimer.lua";

PuzzleTimer::PuzzleTimer(GameContext& context)
    : duration(kDefaultDuration),
      timeLeft(0),
      running(0),
      m_context(context)
{
    timer.onAlarm.add(this, &PuzzleTimer::onTick);
}

PuzzleTimer::~PuzzleTimer()
{
}

void PuzzleTimer::start()
{
    // A second start would load the GUI again and put the seconds left back to the full duration.
    if (running == 1)
        return;
    gui.load(kScript);
    if (KaLayout* root = guiNode(gui, "PuzzleTimer"))
        m_context.orientationLayout().addChildBefore(root, &m_context.rotationAnim());

    // Reset first, so a duration from an earlier setDuration does not carry over into this
    // countdown.
    duration = kDefaultDuration;
    // A Lua number reads as no text: the default.
    int seconds = 0;
    const bool given = scanWholeNumber(gui.value("TimerDuration").toString().c_str(), seconds);
    if (seconds > 0)
        duration = seconds;
    else if (given)
        KaLog("[PuzzleTimer] start - TimerDuration %d is below one second: %d\n", seconds, duration);
    timeLeft = duration;

    timer.start();
    timer.setAlarm(kSecond);
    running = 1;
}

bool PuzzleTimer::onTick()
{
    --timeLeft;
    // Down to zero or below, whatever the seconds left were set to.
    if (timeLeft <= 0) {
        // Stopped before the script is called, so the script finds the countdown idle and its GUI
        // unloaded.
        stop();
        KaLuaScript& script = m_context.warpScript();
        if (script.context())
            script.execute("PuzzleTimerEnd");
        return false;
    }
    if (KaSpriteLayout* gauge = guiSprite(gui, "JaugeFg"))
        if (gauge->surface)
            gauge->surface->setTopCropping(1.0f - float(double(timeLeft) / double(duration)));
    // The alarm is set again at each tick; without this the count would stop after one second.
    timer.setAlarm(kSecond);
    return false;
}

void PuzzleTimer::stop()
{
    timer.clearAlarm();
    timer.stop();
    gui.unload();
    running = 0;
}

void PuzzleTimer::setDuration(int seconds)
{
    if (seconds <= 0) {
        KaLog("[PuzzleTimer] setDuration - %d is below one second: the duration stays %d\n", seconds, duration);
        return;
    }
    duration = seconds;
    // Both change together, so the gauge starts from full: after setDuration(20) the next tick
    // leaves 19 of 20 and crops 0.05.
    timeLeft = seconds;
    timer.clearAlarm();
    timer.setAlarm(kSecond);
}

void PuzzleTimer::save(TiXmlNode* parent)
{
    TiXmlElement* element = new TiXmlElement("PuzzleTimer");
    TiXmlElement* current = new TiXmlElement("PuzzleEnCours");
    current->SetAttribute("value", running);
    // The flag is written ahead of the seconds because load reads them in that order.
    element->LinkEndChild(current);
    TiXmlElement* left = new TiXmlElement("TimeLeft");
    left->SetAttribute("value", timeLeft);
    element->LinkEndChild(left);
    parent->LinkEndChild(element);
}

void PuzzleTimer::load(const TiXmlElement* element)
{
    if (!element || gui.loaded)
        return;
    bool started = false;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* name = child->Value();
        int value = 0;
        const KaAttributeRead read = readWholeAttribute(*child, "value", value);
        if (read == KaAttributeRead::Absent)
            continue;
        if (std::strcmp(name, "PuzzleEnCours") == 0) {
            // A second flag in the element does not stop what the first
            // started.
            if (started)
                continue;
            if (read == KaAttributeRead::Bad || (value != 0 && value != 1))
                KaLog("[PuzzleTimer] load - PuzzleEnCours \"%s\" is neither 0 nor 1: 0\n", child->Attribute("value"));
            running = 0;
            started = read == KaAttributeRead::Read && value == 1;
            // start sets the seconds left to the whole duration, so TimeLeft must come after the
            // flag in the element, or its value would be overwritten.
            if (started)
                start();
        } else if (std::strcmp(name, "TimeLeft") == 0) {
            // At most a whole countdown; a running one has at least a second
            // to count, an idle one may have none (it ended, or never ran).
            const int least = running == 1 ? 1 : 0;
            int kept = read == KaAttributeRead::Read ? value : timeLeft;
            // With a duration of 10, a running countdown saved at 0 gets 1 and one saved at 25
            // gets 10; an unreadable value keeps the present seconds within the same bounds.
            kept = kept < least ? least : (kept > duration ? duration : kept);
            if (read == KaAttributeRead::Bad || kept != value)
                KaLog("[PuzzleTimer] load - TimeLeft \"%s\" is not within %d to %d: %d\n", child->Attribute("value"),
                      least, duration, kept);
            timeLeft = kept;
        }
    }
}
