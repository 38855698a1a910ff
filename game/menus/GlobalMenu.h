#pragma once
// The animated background under every menu page: a sky that drifts for
// ever, two translucent sky layers, one of two logos, and a storm of three
// bolts, each striking on its own random timer with a white flash and a
// thunder. The pages attach their root layouts under it, so it stays up,
// and its animations run on, while the player moves between pages; only
// the start of a game takes it down. Its script also names the sound of
// the menu wipe.
#include <cstdint>

#include "base/GameContext.h"
#include "core/KaTimer.h"
#include "foundation/KaColor.h"
#include "scene/KaCurveAnim2.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"
#include "ui/KaSpriteLayout.h"

class MenuTransition;

class GlobalMenu : public KaLayout
{
public:
    GlobalMenu(GameContext& context, MenuTransition& transition);
    ~GlobalMenu() override;

    // Builds the background and starts sky and storm; when it is up
    // already, only picks the logo and hands the wipe sound over again.
    void enter(bool usualLogo);
    // Stops everything and unloads the widgets; the layout stays, empty.
    void leave();
    // "logoUsual" with the flag set, "logoSpecial" without.
    void showLogo(bool usualLogo);
    // The flash over the screen and the thunder, shared by the three bolts.
    bool flash();

    bool onAnimatedSkyFinished();
    bool onLightningTimer(int bolt);
    bool onLightningFinished(int bolt);

    static const int kBolts = 3;
    typedef KaCurveAnim2<KaSpriteLayout, KaColor> ColorAnim;

    ColorAnim lightningAnims[kBolts];
    ColorAnim flashAnim;
    KaTimer lightningTimers[kBolts];
    KaLuaGUI gui;
    // Mean time between two strikes of one bolt, in microseconds.
    uint64_t lightningPeriod;

    static const uint64_t kDefaultLightningPeriod = 5000000;
    // Longer periods are refused: with them a fifth of the period would no
    // longer fit the random draw.
    static const uint64_t kLongestLightningPeriod = 3600000000ull;

    // The period a "lightningTimer" text names: a whole number of
    // microseconds above 0 and at most an hour, decimal digits only.
    // False for anything else.
    static bool parseLightningPeriod(const KaString& text, uint64_t& period);

private:
    GlobalMenu(const GlobalMenu&) = delete;
    GlobalMenu& operator=(const GlobalMenu&) = delete;

    void strike(int bolt);
    void boltEnded(int bolt);
    // Arms the bolt's alarm at base plus a draw of up to a fifth of the
    // period, from now on the bolt's own timer.
    void armBolt(int bolt, uint64_t base);
    void readLightningPeriod();
    void passWipeSound();
    KaSpriteLayout* boltSprite(int bolt);

    GameContext& m_context;
    MenuTransition& m_transition;
    // The sky's animation while it is bound to this background.
    KaLuaGUI::PositionAnimation* m_sky;
    // The sky's and the bolts' ends, while shown.
    KaConnections m_animationEnds;
};
