#pragma once
// The geiger counter: a hand-held counter laid over the panorama while the
// player keeps looking round. The warp script fills a table of readings by
// yaw; each tick (20 ms, while switched on) reads the table in the
// direction of view, smooths it over the last 20 ticks, weakens it as the
// view tilts up and scales it by the knob (x1, x2, x10). The needle and the
// crackle's volume follow. Holding the top of the scale at x1 for
// "zoneDelay" runs "PuzzleGeigerWin" once per stay; the overlay stays up.
// Without a battery switching on speaks "soundBattery", whose end runs
// "PuzzleGeigerExit" and closes the overlay.
//
// No puzzle: no time record, no skip, no quit; the script closes it with
// stop. Only the battery is saved, in an element always written.
//
// Its GUI script gives the layout "PuzzleGeiger" holding the layout
// "needle", the buttons "onOff" and "sensibility", the sprites "on", "off",
// "dark" (over "on"), "battery" and "sensibility0" to "sensibility2"; its
// values "soundGeiger" (the crackle's loop), "soundBattery" (the line id)
// and "zoneDelay" (ms).
#include <cstdint>
#include <map>

#include "base/GameContext.h"
#include "core/KaTimer.h"
#include "foundation/KaString.h"
#include "media/KaMusic.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class TiXmlElement;
class TiXmlNode;
struct PuzzleEntry;

class PuzzleGeiger : public KaLayout
{
public:
    // Its line of the game's catalogue.
    static const PuzzleEntry entry;
    static const int kSamples = 20;
    // The needle's rest and the reading that is the top of the scale.
    static const int32_t kNeedleRest = 315;
    static constexpr float kZoneReading = 9.9f;

    // Hidden, no battery.
    explicit PuzzleGeiger(GameContext& context);
    ~PuzzleGeiger() override;

    // Shows the overlay, switched off with the knob at x2 and the table
    // empty; nothing while it is up.
    void enter();
    // Closes it: the crackle, the ticks and a pending zone alarm stop.
    void stop();
    // A new game: closed, and no battery from the last game.
    void newGame();

    // With clear the table holds key -> value alone, key as given; else
    // the key's turn within 0 to 359 takes the value.
    void addAngleValue(int32_t angle, float value, bool clear);
    // The table's reading at the yaw, between the keys around it and
    // across 360; 0 for an empty table.
    float valueAtAngle(float yaw) const;

    // The battery put in: it shows in its slot and the lamp can light.
    void addBattery();

    bool onOnOff();
    bool onSensibility();
    void resetNeedle();
    bool onTimer();
    bool onWin();
    bool onLineFinished(const KaString& lineId);

    // The "PuzzleGeiger" element and its "battery".
    void save(TiXmlNode* parent);
    void load(const TiXmlElement* element);

    bool isRunning() const { return gui.loaded; }
    // The factor of the knob's setting.
    float sensibilityFactor() const;

    KaTimer tickTimer;
    KaTimer zoneTimer;
    bool inZone;
    bool won;
    KaLuaGUI gui;
    int32_t sensibility;
    int32_t needleAngle;
    float samples[kSamples];
    float mean;
    int32_t sampleIndex;
    std::map<int32_t, float> angleValues;
    bool battery;
    KaMusic geigerSound;

private:
    PuzzleGeiger(const PuzzleGeiger&) = delete;
    PuzzleGeiger& operator=(const PuzzleGeiger&) = delete;

    void setNeedle(int32_t angle);
    // The battery in its slot, and the lamp kept dark without it.
    void showBattery();
    bool switchedOn() const;
    // "zoneDelay" in milliseconds; 2000 when it is no number of them.
    int zoneDelay();
    // The battery line could not be spoken: its end comes at once.
    void closeWithoutLine(const char* why);

    GameContext& m_context;
    // The dialog's end, while open.
    KaConnections m_dialog;
};
