/*
 * Turns the direction of view into a needle angle and a crackle volume. enter opens the screen and
 * starts both timers, but ticks begin only once onOnOff finds the counter lit and a battery in it.
 * From then on onTimer reads the yaw table, smooths and scales the reading, shows it and sets the
 * alarm for the next tick itself. A full reading at x1 sets the second timer, whose alarm runs the
 * win script. enter empties the table, so the readings must be added after it.
 */
#include "PuzzleGeiger.h"

#include <cmath>

#include <tinyxml.h>

#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaMathUtil.h"
#include "foundation/KaQuaternion.h"
#include "puzzlekit/PuzzleScreen.h"
#include "ui/KaButtonLayout.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kName = "PuzzleGeiger";
// Timer alarms count in microseconds.
const uint64_t kTick = 20000;
// In milliseconds, unlike kTick; onTimer multiplies by 1000 when it sets the alarm.
const int kDefaultZoneDelay = 2000;
// The reading falls from this pitch up to none at 90 degrees.
const float kPitchStart = 15.0f;
// At a pitch of 52.5 half the reading is left: 1 - (52.5 - 15) / 75 = 0.5.
const float kPitchSpan = 75.0f;
const float kTop = 10.0f;

// (degrees + 360) remainder 360, its sign the dividend's: 0 to 359 from
// -360 up; taken in 64 bits, so that no angle overflows.
int32_t turnRemainder(int64_t degrees)
{
    // -90 gives 270 and 725 gives 5.
    return int32_t((degrees + 360) % 360);
}

} // namespace

PuzzleGeiger::PuzzleGeiger(GameContext& context)
    : inZone(false), won(false), sensibility(0), needleAngle(kNeedleRest), mean(0.0f), sampleIndex(0),
      battery(false), m_context(context)
{
    for (float& sample : samples)
        sample = 0.0f;
    tickTimer.onAlarm.add(this, &PuzzleGeiger::onTimer, 0.0f);
    zoneTimer.onAlarm.add(this, &PuzzleGeiger::onWin, 0.0f);
    setVisible(false);
}

PuzzleGeiger::~PuzzleGeiger()
{
    stop();
}

void PuzzleGeiger::enter()
{
    if (gui.loaded)
        return;
    if (!openPuzzleScreen(*this, gui, kName, kName, false))
        return;
    setVisible(true);
    if (KaButtonLayout* onOff = guiButton(gui, "onOff"))
        onOff->onValidatedSignal.add(this, &PuzzleGeiger::onOnOff, 0.0f);
    if (KaButtonLayout* knob = guiButton(gui, "sensibility"))
        knob->onValidatedSignal.add(this, &PuzzleGeiger::onSensibility, 0.0f);
    showBattery();
    // Every start shows the knob at x2.
    sensibility = 0;
    // Steps the setting from 0 to 1, which is x2, and shows its sprite.
    onSensibility();
    resetNeedle();

    geigerSound.stop();
    geigerSound.setLoop(true);
    const KaString crackle = guiString(gui, "soundGeiger");
    if (!crackle.isEmpty())
        geigerSound.load(crackle);

    m_dialog.clear();
    m_dialog.add(m_context.dialogFinished(), this, &PuzzleGeiger::onLineFinished, 0.0f);
    angleValues.clear();
    if (tickTimer.stopped)
        tickTimer.start();
    if (zoneTimer.stopped)
        zoneTimer.start();
}

// May run while closed, as from the destructor and newGame, hence the test before the unload.
// battery is left alone; newGame clears it separately.
void PuzzleGeiger::stop()
{
    geigerSound.stop();
    tickTimer.clearAlarm();
    tickTimer.stop();
    // A stay in the zone ends with the overlay: no win after it is closed.
    zoneTimer.clearAlarm();
    zoneTimer.stop();
    inZone = false;
    m_dialog.clear();
    if (gui.loaded)
        gui.unload();
    setVisible(false);
}

void PuzzleGeiger::newGame()
{
    stop();
    battery = false;
}

void PuzzleGeiger::addAngleValue(int32_t angle, float value, bool clear)
{
    // A reading that is no number would make every reading near it none.
    if (!std::isfinite(value)) {
        KaLog("[PuzzleGeiger] addAngleValue - the reading at %d is no number: 0\n", angle);
        value = 0.0f;
    }
    if (clear) {
        angleValues.clear();
        angleValues[angle] = value;
        return;
    }
    // Folded into one turn, so 370 overwrites the value at 10.
    angleValues[turnRemainder(angle)] = value;
}

// Interpolates between the nearest keys on a circle. With 4 at key 350 and 8 at key 10, a yaw of 0
// has the lower key 350 and the upper key 10: the span is -340 + 360 = 20, the offset -350 + 360 =
// 10, so t is 0.5 and the reading 6.
float PuzzleGeiger::valueAtAngle(float yaw) const
{
    if (angleValues.empty())
        return 0.0f;
    // Truncated toward zero as a whole number of degrees, within one turn
    // first so that no yaw overflows an integer.
    const double turn = std::isfinite(yaw) ? std::fmod(double(yaw), 360.0) : 0.0;
    const int32_t key = turnRemainder(int64_t(turn));
    const auto exact = angleValues.find(key);
    if (exact != angleValues.end())
        return exact->second;

    // After the last key comes the first, and before the first key lies the last.
    auto above = angleValues.upper_bound(key);
    const auto upper = above == angleValues.end() ? angleValues.begin() : above;
    const auto lower = above == angleValues.begin() ? std::prev(angleValues.end()) : std::prev(above);
    // One key alone reads the same at every yaw.
    if (lower == upper)
        return lower->second;
    int64_t span = int64_t(upper->first) - int64_t(lower->first);
    if (span < 0)
        span += 360;
    int64_t offset = int64_t(key) - int64_t(lower->first);
    if (offset < 0)
        offset += 360;
    // Keys 10 and 370 can both be present, since clear keeps 370 as given. For a yaw of 5 their
    // span is 10 - 370 + 360 = 0, which must not become a divisor.
    if (span == 0)
        return lower->second;
    const float t = float(offset) / float(span);
    return (1.0f - t) * lower->second + t * upper->second;
}

// The "on" sprite's visibility is the switch itself; no other flag holds the state.
bool PuzzleGeiger::switchedOn() const
{
    KaILayout* on = gui.loaded ? gui.layout("on") : nullptr;
    return on && on->visible();
}

void PuzzleGeiger::addBattery()
{
    battery = true;
    showBattery();
}

void PuzzleGeiger::showBattery()
{
    if (!gui.loaded)
        return;
    guiSetVisible(gui, "battery", battery);
    // A lit lamp would say the counter works while its line says it has
    // no battery.
    guiSetVisible(gui, "dark", !battery);
}

bool PuzzleGeiger::onOnOff()
{
    if (!gui.loaded)
        return false;
    // Both sprites are flipped, not set, so they have to start in opposite states.
    if (KaILayout* on = guiLayout(gui, "on"))
        on->setVisible(!on->visible());
    if (KaILayout* off = guiLayout(gui, "off"))
        off->setVisible(!off->visible());

    if (!switchedOn()) {
        resetNeedle();
        tickTimer.clearAlarm();
        // Switched off, a stay in the zone is over.
        zoneTimer.clearAlarm();
        geigerSound.stop();
        return false;
    }
    if (battery) {
        // The first alarm only; onTimer sets those that follow.
        tickTimer.setAlarm(kTick);
        geigerSound.play();
        return false;
    }
    const KaString id = guiString(gui, "soundBattery");
    if (id.isEmpty()) {
        closeWithoutLine("has no \"soundBattery\" line");
        return false;
    }
    if (!m_context.locFile().text(id)) {
        closeWithoutLine("finds no text for its \"soundBattery\" line");
        return false;
    }
    sayPuzzleLine(m_context, id);
    return false;
}

void PuzzleGeiger::closeWithoutLine(const char* why)
{
    // No line would ever end: the overlay closes as at the line's end.
    KaLog("[PuzzleGeiger] onOnOff - without a battery, the counter %s: it closes at once\n", why);
    callWarpScript(m_context, "PuzzleGeigerExit");
    stop();
}

bool PuzzleGeiger::onSensibility()
{
    if (!gui.loaded)
        return false;
    // From the opening the knob goes x2, x10, x1, so two presses reach x1, the one setting at
    // which the zone counts.
    sensibility = (sensibility + 1) % 3;
    for (int i = 0; i < 3; ++i)
        guiSetVisible(gui, numberedName("sensibility", i), i == sensibility);
    return false;
}

float PuzzleGeiger::sensibilityFactor() const
{
    return sensibility == 1 ? 2.0f : sensibility == 2 ? 10.0f : 1.0f;
}

// Samples and mean are cleared together, because onTimer changes the mean by differences and would
// carry a mismatch along. Clearing won here allows another win after the counter is switched off
// or reopened.
void PuzzleGeiger::resetNeedle()
{
    for (float& sample : samples)
        sample = 0.0f;
    mean = 0.0f;
    needleAngle = kNeedleRest;
    sampleIndex = 0;
    inZone = false;
    won = false;
    setNeedle(needleAngle);
}

void PuzzleGeiger::setNeedle(int32_t angle)
{
    KaILayout* needle = gui.loaded ? guiLayout(gui, "needle") : nullptr;
    if (!needle)
        return;
    // A quaternion takes half the angle, and the minus sign sets the turning sense about z. 405
    // and 45 degrees give the same rotation, so needle angles above 360 need no folding.
    const float half = float(uint32_t(angle)) * (3.1415927f / 180.0f) / 2.0f;
    needle->setRotation(KaQuaternion(0.0f, 0.0f, -std::sin(half), std::cos(half)));
}

int PuzzleGeiger::zoneDelay()
{
    const KaString text = gui.value("zoneDelay").toString();
    int delay = kDefaultZoneDelay;
    if (!scanWholeNumber(text.c_str(), delay)) {
        KaLog("[PuzzleGeiger] onTimer - \"zoneDelay\" \"%s\" is no number of milliseconds: %d\n", text.c_str(),
              kDefaultZoneDelay);
        return kDefaultZoneDelay;
    }
    if (delay < 0) {
        KaLog("[PuzzleGeiger] onTimer - \"zoneDelay\" %d is below 0: %d\n", delay, kDefaultZoneDelay);
        return kDefaultZoneDelay;
    }
    return delay;
}

bool PuzzleGeiger::onTimer()
{
    // Returning here sets no new alarm, which ends the chain of ticks.
    if (!switchedOn())
        return false;
    const float yaw = m_context.cameraYaw();
    const float pitch = m_context.cameraPitch();

    // The samples form a ring: the oldest leaves the mean and the new one enters, each as a
    // twentieth. When a steady 10 begins, the mean is 0.5 after one tick and reaches 10 after
    // twenty.
    sampleIndex = (sampleIndex + 1) % kSamples;
    mean -= samples[sampleIndex] / float(kSamples);
    samples[sampleIndex] = valueAtAngle(yaw);
    mean += samples[sampleIndex] / float(kSamples);
    float reading = mean;
    if (pitch >= kPitchStart)
        reading *= 1.0f - (pitch - kPitchStart) / kPitchSpan;
    // Scaled before the cap, so a mean of 5 at x2 already shows the full 10; this is why the zone
    // test below asks for x1.
    reading *= sensibilityFactor();
    if (reading > kTop)
        reading = kTop;

    if (sensibility == 0 && reading >= kZoneReading) {
        // The alarm is set on entry alone, since setting it at each tick would keep putting the
        // win off. After a win, won blocks a new alarm until resetNeedle.
        if (!inZone && !won) {
            inZone = true;
            zoneTimer.setAlarm(uint64_t(zoneDelay()) * 1000);
        }
    } else {
        // A single tick below the mark, or a turn of the knob, drops the stay; the next one waits
        // the full delay again.
        inZone = false;
        zoneTimer.clearAlarm();
    }

    // An OpenAL gain is never below 0.
    geigerSound.volume(reading > 0.0f ? reading / kTop : 0.0f);
    // A reading of 5 gives 45 + 315 = 360 and the full 10 gives 405, a sweep of 90 degrees from
    // rest, before the small random tremble is added.
    needleAngle = int32_t(reading / kTop * 90.0f) + kNeedleRest + KaRandomInt(1, 5) - 3;
    setNeedle(needleAngle);
    tickTimer.setAlarm(kTick);
    return false;
}

bool PuzzleGeiger::onWin()
{
    if (!gui.loaded)
        return false;
    callWarpScript(m_context, "PuzzleGeigerWin");
    won = true;
    return false;
}

bool PuzzleGeiger::onLineFinished(const KaString& lineId)
{
    // Other dialog lines may end while the overlay is up; they must not close it.
    if (!gui.loaded || lineId.isEmpty() || lineId != gui.value("soundBattery").toString())
        return false;
    callWarpScript(m_context, "PuzzleGeigerExit");
    stop();
    return false;
}

void PuzzleGeiger::save(TiXmlNode* parent)
{
    TiXmlElement* element = new TiXmlElement(kName);
    element->SetAttribute("battery", battery ? "1" : "0");
    // The parent owns the element from here on.
    parent->LinkEndChild(element);
}

void PuzzleGeiger::load(const TiXmlElement* element)
{
    // Cleared before the null test, so that a save without the element does not leave the battery
    // of the game before.
    battery = false;
    if (!element)
        return;
    int value = 0;
    if (readWholeAttribute(*element, "battery", value) == KaAttributeRead::Bad)
        KaLog("[PuzzleGeiger] load - battery \"%s\" is no number: none\n", element->Attribute("battery"));
    battery = value == 1;
}

// It lies over the panorama the player still looks round; only its
// battery is saved, always, and no game inherits the last one's.
const PuzzleEntry PuzzleGeiger::entry = PuzzleEntryOf<PuzzleGeiger>::tool<&PuzzleGeiger::stop>()
                                        .in("puzzleLayout")
                                        .holding(PuzzleEntry::HoldsScreen)
                                        .keptAlways("PuzzleGeiger")
                                        .startingEachGame()
                                        .startedBy(170, "PuzzleGeigerStart", PuzzleEntry::Plain);
