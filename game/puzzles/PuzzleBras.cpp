/*
 * Runs an arm puzzle in two stages: paint goes from the pots to the brush and on to three zones,
 * then a scalpel trace is followed through a mask picture. The zone handlers go through paintZone
 * to checkColors, which alone opens the cut stage by setting masqueActive. From there
 * onFondPressed, onMouseMove and onFondReleased share tracing, lastPoint and the dots until the
 * loop closes into onCutDone. Both endings run through the help queue: a named closing line stops,
 * onNotifyStopped sets the victory timer, and decideEnd reads won to tell a solved arm from a mere
 * closing.
 */
#include "PuzzleBras.h"

#include <cmath>
#include <tinyxml.h>

#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "base/WholeNumber.h"
#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "foundation/KaPath.h"
#include "foundation/KaQuaternion.h"
#include "media/KaFormat.h"
#include "puzzlekit/PuzzleScreen.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaWarpAttributes.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kName = "PuzzleBras";
const char* const kToolNames[PuzzleBras::kTools] = {"pinceau", "scalpel", "chiffon"};
// "quit" is in this list because a voiced line blocks leaving as well as the tools. The callers
// pass the count 4 by hand, so a name added here needs that number changed too.
const char* const kToolButtons[] = {"quit", "pinceau", "scalpel", "chiffon"};
const char* const kPaintButtons[] = {"mancheButton", "mainButton", "poignetButton", "yellow", "blue", "red", "water"};
const char* const kZoneButtons[] = {"mancheButton", "mainButton", "poignetButton"};
// One second in the timer's unit, microseconds.
const uint64_t kSecond = 1000000;
// Half the turn of the hand and the wrist about -z.
const float kZoneHalfTurn = 2.9147f;
// A colour sprite exists for these indices only.
const int kSprites = 6;

// The mix of two primaries; a mixed brush takes nothing more.
int mixed(int brush, int pot)
{
    // Row is the brush, column the pot, both 0 to 2, so callers must rule out mixed colours and
    // kClean first. The table is symmetric, so the order of the pots does not matter: yellow on a
    // red brush reads kMix[0][1] and red on a yellow one kMix[1][0], both 4, RedYellow.
    static const int kMix[3][3] = {{0, 4, 5}, {4, 1, 3}, {5, 3, 2}};
    return kMix[brush][pot];
}

Puzzle::Settings armSettings()
{
    Puzzle::Settings settings;
    settings.name = kName;
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    settings.quitWithoutScript = true;
    // Its end follows its closing line, never a move's test.
    settings.testsVictoryOnEnter = false;
    return settings;
}

} // namespace

PuzzleBras::PuzzleBras(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, armSettings()),
      lastPoint(0, 0),
      pinceauSelected(false),
      scalpelSelected(false),
      chiffonSelected(false),
      pinceauCouleur(kClean),
      mancheCouleur(kClean),
      mainCouleur(kClean),
      poignetCouleur(kClean),
      masqueActive(false),
      won(false),
      tracing(false),
      mistakes(0),
      derviche(false),
      dervicheIntro(true),
      m_trace(this, &PuzzleBras::onMouseMove, KaInputPriority::AfterWidgets)
{
    reset();
}

PuzzleBras::~PuzzleBras()
{
    // The move signal goes first, so that no pointer move can reach onMouseMove while the dots are
    // being released.
    m_trace.disconnect();
    m_visit.clear();
    clearPoints();
}

void PuzzleBras::setDerviche()
{
    derviche = true;
}

void PuzzleBras::bindWidgets()
{
    // No tool stays in hand from one visit to the next, whereas the brush keeps its colour until
    // resetState.
    pinceauSelected = scalpelSelected = chiffonSelected = false;
    struct Binding
    {
        const char* button;
        bool (PuzzleBras::*handler)();
    };
    const Binding bindings[] = {
        {"pinceau", &PuzzleBras::onPinceau},
        {"scalpel", &PuzzleBras::onScalpel},
        {"chiffon", &PuzzleBras::onChiffon},
        {"yellow", &PuzzleBras::onYellow},
        {"blue", &PuzzleBras::onBlue},
        {"red", &PuzzleBras::onRed},
        {"water", &PuzzleBras::onWater},
        {"mancheButton", &PuzzleBras::onMancheButton},
        {"mainButton", &PuzzleBras::onMainButton},
        {"poignetButton", &PuzzleBras::onPoignetButton},
    };
    for (const Binding& binding : bindings)
        if (KaButtonLayout* button = guiButton(gui, binding.button))
            button->onValidatedSignal.add(this, binding.handler);
    // The zones let their press through to "fond" beneath them, so a scalpel used on a zone too
    // early still gets its "help10" from onFondPressed.
    for (const char* zone : kZoneButtons)
        if (KaButtonLayout* button = guiButton(gui, zone))
            button->clickPassThrough = true;
    // Set, not added: the same on every visit.
    const KaQuaternion turn(0.0f, 0.0f, -std::sin(kZoneHalfTurn), std::cos(kZoneHalfTurn));
    // A quaternion holds half the angle: 2.9147 radians here makes a turn of about 334 degrees
    // about -z, which looks the same as 26 degrees the other way.
    for (const char* zone : {"mainButton", "poignetButton"})
        if (KaButtonLayout* button = guiButton(gui, zone))
            button->setRotation(turn);
    if (KaButtonLayout* fond = guiButton(gui, "fond")) {
        fond->onDownSignal.add(this, &PuzzleBras::onFondPressed);
        fond->onUpSignal.add(this, &PuzzleBras::onFondReleased);
    }
    // The handler stays connected for the whole visit and ignores moves until onFondPressed sets
    // tracing.
    m_trace.connect();
    notify.reset(guiText(gui, "text"));
    // Held in m_visit so that teardown can drop both connections at once, before the queue is
    // cleared.
    m_visit.add(notify.onStopLineFinished, this, &PuzzleBras::onNotifyStopped);
    m_visit.add(notify.onLineFinished, this, &PuzzleBras::onNotifyFinished);
}

void PuzzleBras::readValues()
{
    if (masqueActive)
        loadPicture(masqueImage, "masque");
    loadPicture(pointImage, "point");
}

void PuzzleBras::loadPicture(KaImage& image, const char* valueName)
{
    const KaString path = guiString(gui, valueName);
    if (path.isEmpty() || !image.load(KaPath(path))) {
        // Clearing matters on a failed load: otherwise the picture of an earlier visit could stay
        // in use. An empty mask has no inside, so no trace can start on it.
        image.clear();
        KaLog("[%s] no picture \"%s\" for \"%s\"\n", kName, path.c_str(), valueName);
    }
}

void PuzzleBras::drawPieces()
{
    clearPoints();
    showColors();
    // The stage is not saved but worked out again from the zones. Dropping the flag first makes
    // checkColors load the mask afresh and disable the paint buttons when the saved colours
    // already match.
    masqueActive = false;
    checkColors();
    // Must be false before the "quit" line below is queued: that line ends through the same timer
    // as a victory, and decideEnd would otherwise mark the arm as solved.
    won = false;
    if (derviche) {
        if (dervicheIntro) {
            // The introduction is voiced and is heard once; the flag comes back only with
            // resetState. The standing help for the current stage is queued behind it.
            setHelp("help4", true, false, false, KaString());
            dervicheIntro = false;
        }
        setHelp(masqueActive ? "help2" : "help1", false, true, false, KaString());
    } else {
        setHelp("help3", true, false, true, "quit");
    }
    mistakes = 0;
}

void PuzzleBras::teardown()
{
    m_trace.disconnect();
    m_visit.clear();
    notify.clear();
    // "text" goes with the GUI; a line still speaking ends unseen.
    notify.listener = nullptr;
    // The dots hang under "masque", which goes with the GUI.
    clearPoints();
}

void PuzzleBras::resetState()
{
    pinceauCouleur = mancheCouleur = mainCouleur = poignetCouleur = kClean;
    masqueActive = false;
    dervicheIntro = true;
    // A reset locks the arm again, until setDerviche is called or a saved flag of 1 is loaded.
    derviche = false;
    // The colours above are reset even while the puzzle is closed; only the sprites need the GUI.
    if (!gui.loaded)
        return;
    for (const char* holder : {"pinceauCouleur", "mancheCouleur", "mainCouleur", "poignetCouleur"})
        showHolder(holder, kClean);
}

void PuzzleBras::saveState(TiXmlElement& element)
{
    element.SetAttribute("manche", mancheCouleur);
    element.SetAttribute("main", mainCouleur);
    element.SetAttribute("poignet", poignetCouleur);
    element.SetAttribute("derviche", derviche ? 1 : 0);
}

void PuzzleBras::loadState(const TiXmlElement& element)
{
    struct Zone
    {
        const char* attribute;
        // A reference to the member itself, so the loop below writes straight into the puzzle. An
        // absent or unreadable attribute leaves the colour as it was.
        int32_t& colour;
    };
    const Zone zones[] = {{"manche", mancheCouleur}, {"main", mainCouleur}, {"poignet", poignetCouleur}};
    for (const Zone& zone : zones) {
        int value = 0;
        const KaAttributeRead read = readWholeAttribute(element, zone.attribute, value);
        if (read == KaAttributeRead::Bad) {
            KaLog("[%s] load - %s \"%s\" is no colour: left as it is\n", kName, zone.attribute,
                  element.Attribute(zone.attribute));
        } else if (read == KaAttributeRead::Read) {
            // Only 0 to 6 may get in, since showHolder and the targets work on these indices. A
            // saved 9, for instance, becomes 6, unpainted.
            if (value < 0 || value > kClean) {
                KaLog("[%s] load - %s %d is no colour: unpainted\n", kName, zone.attribute, value);
                value = kClean;
            }
            zone.colour = value;
        }
    }
    int flag = 0;
    const KaAttributeRead read = readWholeAttribute(element, "derviche", flag);
    if (read == KaAttributeRead::Bad)
        KaLog("[%s] load - derviche \"%s\" is no number: left as it is\n", kName, element.Attribute("derviche"));
    else if (read == KaAttributeRead::Read)
        derviche = flag == 1;
}

void PuzzleBras::decideEnd(VisitEnd& end)
{
    // Other outcomes keep what they came with.
    if (!(end.outcome == "Win"))
        return;
    // A win that closes the arm unsolved marks nothing and calls nothing.
    end.won = won;
    // The timer also closes the arm when the dervish is missing, with won still false. The record
    // and the script call therefore both depend on won, not on the outcome's name.
    end.callsScript = won;
    end.hasArgument = true;
    end.argument = KaVariant(uint32_t(mistakes));
}

void PuzzleBras::selectTool(int tool)
{
    if (tool < 0 || tool >= kTools) {
        KaLog("[%s] selectTool - no tool %d\n", kName, tool);
        return;
    }
    bool* flags[kTools] = {&pinceauSelected, &scalpelSelected, &chiffonSelected};
    // Read before the flags are cleared, which is what makes a second click put the tool down.
    // With the scalpel in hand, selectTool(Scalpel) finds true, keeps false, and all three flags
    // end up false.
    const bool taken = !*flags[tool];
    for (int i = 0; i < kTools; ++i)
        *flags[i] = false;
    *flags[tool] = taken;
    for (int i = 0; i < kTools; ++i) {
        guiSetVisible(gui, KaString(kToolNames[i]) + "On", *flags[i]);
        guiSetVisible(gui, KaString(kToolNames[i]) + "Up", !*flags[i]);
    }
}

int PuzzleBras::selectedTool() const
{
    if (pinceauSelected)
        return Pinceau;
    if (scalpelSelected)
        return Scalpel;
    if (chiffonSelected)
        return Chiffon;
    return NoTool;
}

void PuzzleBras::showHolder(const char* prefix, int32_t colour)
{
    // All six are hidden first because the previous colour is not known here. kClean is 6, beyond
    // the last sprite, so an unpainted holder shows none.
    for (int i = 0; i < kSprites; ++i)
        guiSetVisible(gui, numberedName(prefix, i), false);
    if (colour >= 0 && colour < kSprites)
        guiSetVisible(gui, numberedName(prefix, colour), true);
}

void PuzzleBras::addColor(int colour)
{
    if (colour < Red || colour > kClean) {
        KaLog("[%s] addColor - no colour %d\n", kName, colour);
        // An unknown colour falls back to the brush's own, which the next test accepts unchanged,
        // so the call only redraws the brush. showColors relies on the same path.
        colour = pinceauCouleur;
    }
    // Covers the cases without mixing: the same pot twice, water, and the first pot on a clean
    // brush.
    if (colour == pinceauCouleur || colour == kClean || pinceauCouleur == kClean) {
        pinceauCouleur = colour;
    } else if (pinceauCouleur >= Red && pinceauCouleur <= Blue && colour >= Red && colour <= Blue) {
        // For example a blue brush (2) dipped in yellow (1) becomes 3, YellowBlue. From then on
        // the brush is past Blue, and another primary ends in the branch below until water cleans
        // it.
        pinceauCouleur = mixed(pinceauCouleur, colour);
    } else if (colour >= Red && colour <= Blue) {
        // Already mixed: it takes no third colour.
        setHelp(colour == Yellow ? "help6" : "help5", true, false, false, KaString());
    }
    showHolder("pinceauCouleur", pinceauCouleur);
}

void PuzzleBras::showColors()
{
    showHolder("mancheCouleur", mancheCouleur);
    showHolder("mainCouleur", mainCouleur);
    showHolder("poignetCouleur", poignetCouleur);
    addColor(pinceauCouleur);
}

bool PuzzleBras::checkColors()
{
    // The hand's target is kClean, so a hand that was painted must be wiped before the stage can
    // open.
    if (mancheCouleur != kMancheTarget || mainCouleur != kMainTarget || poignetCouleur != kPoignetTarget)
        return false;
    if (!masqueActive) {
        masqueActive = true;
        loadPicture(masqueImage, "masque");
    }
    // With the zones and pots disabled the matching colours can no longer change, so masqueActive
    // stays true to them for the rest of the visit.
    setButtonsState(kPaintButtons, int(sizeof(kPaintButtons) / sizeof(*kPaintButtons)), KaButtonLayout::Disabled);
    setHelp("help2", false, true, false, KaString());
    return true;
}

void PuzzleBras::setButtonsState(const char* const* names, int count, int state)
{
    for (int i = 0; i < count; ++i)
        guiSetState(gui, names[i], KaButtonLayout::State(state));
}

bool PuzzleBras::setHelp(const KaString& key, bool voice, bool pending, bool stopAfter, const KaString& name)
{
    KaLog("[%s] setHelp %s\n", kName, key.c_str());
    if (!gui.loaded)
        return false;
    const KaString id = guiString(gui, key);
    const KaString localised = localisedText(m_context.locFile(), id, kName);
    // Leaves before any button is disabled. The end of a line is what enables them again, so
    // disabling them for a line that is not queued would leave the player without tools or "quit".
    if (localised.isEmpty())
        return false;
    const KaString text = KaFillFormat(guiString(gui, "helpTextFormat"), localised);
    if (voice) {
        setButtonsState(kToolButtons, 4, KaButtonLayout::Disabled);
        // The text id doubles as the voice's name; the unvoiced branch passes an empty one.
        notify.push(text, id, pending, stopAfter, name);
    } else {
        notify.push(text, KaString(), pending, stopAfter, name);
    }
    return true;
}

bool PuzzleBras::onNotifyFinished(KaString)
{
    if (!gui.loaded)
        return false;
    setButtonsState(kToolButtons, 4, KaButtonLayout::Up);
    // Disabled again here so that the end of a line in the cut stage cannot leave the paint
    // buttons usable.
    if (masqueActive)
        setButtonsState(kPaintButtons, int(sizeof(kPaintButtons) / sizeof(*kPaintButtons)),
                        KaButtonLayout::Disabled);
    return false;
}

bool PuzzleBras::onNotifyStopped(KaString name)
{
    // Only these two names end the puzzle. "victory" arrives with won set, "quit" without it, and
    // decideEnd sorts them out when the timer has run.
    if (gui.loaded && (name == "victory" || name == "quit"))
        victoryTimer.setAlarm(kSecond);
    return false;
}

void PuzzleBras::onCutDone()
{
    guiSetVisible(gui, "fondInit", false);
    guiSetVisible(gui, "fondWin", true);
    guiSetVisible(gui, "brasCoupe", true);
    // The wrist's paint would otherwise still be drawn along with the cut arm.
    for (int i = 0; i < kSprites; ++i)
        guiSetVisible(gui, numberedName("poignetCouleur", i), false);
    guiSetState(gui, "quit", KaButtonLayout::Disabled);
    const int tool = selectedTool();
    // Selecting the tool already in hand puts it down and resets its sprites. With empty hands the
    // call is skipped, as NoTool is not a valid index.
    if (tool != NoTool)
        selectTool(tool);
    for (const char* name : kToolNames)
        guiSetState(gui, name, KaButtonLayout::Disabled);
    m_timeHandler.disableSkip();
    // Set before the closing line is queued, because decideEnd reads it once that line and the
    // timer have ended.
    won = true;
    if (!setHelp("help9", true, false, true, "victory")) {
        // No line would end to win: the screen would wait forever.
        KaLog("[%s] onCutDone - no victory line: the win in one second\n", kName);
        if (gui.loaded)
            victoryTimer.setAlarm(kSecond);
    }
}

bool PuzzleBras::storeTimeAndLeave()
{
    return onStoreAndLeave();
}

bool PuzzleBras::onPinceau()
{
    selectTool(Pinceau);
    return false;
}

bool PuzzleBras::onScalpel()
{
    selectTool(Scalpel);
    if (masqueActive)
        setHelp("help8", false, false, false, KaString());
    return false;
}

bool PuzzleBras::onChiffon()
{
    selectTool(Chiffon);
    return false;
}

bool PuzzleBras::onRed()
{
    // The pots answer only to a brush in hand; with another tool, or none, the click changes
    // nothing.
    if (selectedTool() == Pinceau)
        addColor(Red);
    return false;
}

bool PuzzleBras::onYellow()
{
    if (selectedTool() == Pinceau)
        addColor(Yellow);
    return false;
}

bool PuzzleBras::onBlue()
{
    if (selectedTool() == Pinceau)
        addColor(Blue);
    return false;
}

bool PuzzleBras::onWater()
{
    if (selectedTool() == Pinceau)
        addColor(kClean);
    return false;
}

void PuzzleBras::paintZone(int32_t& colour, const char* prefix)
{
    const int tool = selectedTool();
    if (tool == Pinceau) {
        // A clean brush leaves the zone's paint alone; only the cloth removes it.
        if (pinceauCouleur != kClean)
            colour = pinceauCouleur;
    } else if (tool == Chiffon) {
        colour = kClean;
    } else {
        // The press goes on to the background below.
        return;
    }
    showHolder(prefix, colour);
    // Reached when a clean brush touches an unpainted zone. On a painted zone the same brush
    // changes nothing and stays silent.
    if (colour == kClean && tool == Pinceau)
        setHelp("help7", true, false, false, KaString());
    checkColors();
}

bool PuzzleBras::onMancheButton()
{
    paintZone(mancheCouleur, "mancheCouleur");
    return false;
}

bool PuzzleBras::onMainButton()
{
    paintZone(mainCouleur, "mainCouleur");
    return false;
}

bool PuzzleBras::onPoignetButton()
{
    paintZone(poignetCouleur, "poignetCouleur");
    return false;
}

bool PuzzleBras::onFondPressed()
{
    if (!gui.loaded)
        return false;
    const int tool = selectedTool();
    if (!masqueActive) {
        if (tool == Scalpel)
            setHelp("help10", true, false, false, KaString());
        return false;
    }
    if (tool != Scalpel) {
        setHelp("help11", true, false, false, KaString());
        return false;
    }
    if (isClickPlatform(KaCore::instance()->getTag("platform"))) {
        // The start is kept before the test because the first dot is dropped at lastPoint. A press
        // outside the band costs nothing, as isInMask counts a mistake only while tracing is
        // already true.
        lastPoint = KaInputMgr::instance()->position(0);
        if (isInMask(lastPoint))
            tracing = true;
    } else {
        onCutDone();
    }
    return false;
}

bool PuzzleBras::onFondReleased()
{
    // Still tracing on release means that the loop was not closed. Leaving the band or closing the
    // loop has already cleared the flag, so one trace cannot be counted twice.
    if (tracing) {
        ++mistakes;
        clearPoints();
    }
    return false;
}

bool PuzzleBras::isInMask(const KaVector2s32& position)
{
    bool inside = false;
    KaLayout* masque = gui.loaded ? guiNode(gui, "masque") : nullptr;
    if (masque) {
        const KaVector3f32 size = masque->size();
        const KaVector3f32 local = masque->mouseToLocal(position);
        const float width = float(masqueImage.width());
        const float height = float(masqueImage.height());
        // A layout of no size divides nothing; a position that is no
        // number becomes no pixel index.
        if (size.x > 0.0f && size.y > 0.0f && std::isfinite(size.x) && std::isfinite(size.y)) {
            // Local coordinates start at the layout's centre; adding half the size moves them to
            // its corner before scaling to pixels. With a layout 200 wide and a picture 100 wide,
            // a local x of -50 gives (-50 + 100) * 100 / 200 = 25.
            const float ix = (local.x + size.x / 2.0f) * width / size.x;
            const float iy = (local.y + size.y / 2.0f) * height / size.y;
            // iy counts from the top, as the layouts do; the picture keeps
            // its bottom row first. Left of or above the picture is
            // outside, not its first column or row.
            if (std::isfinite(ix) && std::isfinite(iy) && ix >= 0.0f && iy >= 0.0f && ix < width && iy < height) {
                // In a picture 100 pixels high, an iy of 10.4 becomes row 99 - 10 = 89.
                const int row = int(masqueImage.height()) - 1 - int(iy);
                inside = masqueImage.getPixel(KaVector2s32(int(ix), row)).a != 0;
            }
        }
    }
    // The test itself does the counting, so a caller that is tracing must end the trace on false,
    // as onMouseMove does; otherwise each further move outside would add a mistake.
    if (!inside && tracing)
        ++mistakes;
    return inside;
}

bool PuzzleBras::onMouseMove(unsigned int)
{
    if (!tracing)
        return false;
    const KaVector2s32 p = KaInputMgr::instance()->position(0);
    if (!isInMask(p)) {
        clearPoints();
        return false;
    }
    // Taken in 64 bits so that neither the differences nor their squares can overflow.
    const int64_t dx = int64_t(p.x) - lastPoint.x;
    const int64_t dy = int64_t(p.y) - lastPoint.y;
    // Compares squares, so no root is needed: a move of 6 by 8 gives 100, which is not below 10 *
    // 10, and a dot is dropped.
    if (dx * dx + dy * dy < int64_t(kDotSpacing) * kDotSpacing)
        return false;
    // The dot goes to the old lastPoint, and only then does lastPoint move on. The first dot
    // therefore marks the press itself, the point the loop must come back to.
    dropPoint();
    lastPoint = p;

    KaLayout* masque = guiNode(gui, "masque");
    if (!masque || points.isEmpty())
        return false;
    const KaVector3f32 size = masque->size();
    const KaVector3f32 first = points[0]->userPosition();
    const KaVector3f32 local = masque->mouseToLocal(p);
    // The first dot's position is a fraction of the mask, as dropPoint set it. Multiplying by the
    // size brings it into the same corner-based units as the pointer's position below.
    const float ax = first.x * size.x;
    const float ay = first.y * size.y;
    const float bx = local.x + size.x / 2.0f;
    const float by = local.y + size.y / 2.0f;
    const float spacing = float(kDotSpacing);
    // Near the start the pointer is still close to the first dot, so nearness alone would close a
    // tiny loop. More than 25 dots means at least 26 steps of 10 pixels or more, a path of at
    // least 260 pixels.
    if ((ax - bx) * (ax - bx) + (ay - by) * (ay - by) <= spacing * spacing && points.size() > kMinDots) {
        KaLog("[PuzzleBras] onMouseMove - GAGNE!!!!\n");
        // Ends the trace before the win, so the button's release that follows does not add a
        // mistake to the count decideEnd hands over.
        clearPoints();
        onCutDone();
    }
    return false;
}

void PuzzleBras::dropPoint()
{
    KaLayout* masque = guiNode(gui, "masque");
    if (!masque)
        return;
    // The size divides below and must not be zero; the isInMask test in onMouseMove has just made
    // sure of that.
    const KaVector3f32 size = masque->size();
    const float w = float(pointImage.width());
    KaSpriteLayout* dot = new KaSpriteLayout();
    dot->loadImage(pointImage);
    dot->setSizeType(KaILayout::Percent);
    dot->setPositionType(KaILayout::Percent);
    masque->addChild(dot);
    // The picture's width serves for both sides, so the dot is square on screen even when the mask
    // is not.
    dot->setSize(KaVector3f32(w / size.x, w / size.y, 0.0f));
    const KaVector3f32 local = masque->mouseToLocal(lastPoint);
    dot->setPosition(KaVector3f32((local.x + size.x / 2.0f) / size.x, (local.y + size.y / 2.0f) / size.y, 0.0f));
    dot->setVisible(true);
    points.pushBack(dot);
}

void PuzzleBras::clearPoints()
{
    // Comes before the early return because a press without enough movement has started a trace
    // but left no dot.
    tracing = false;
    if (points.isEmpty())
        return;
    KaLayout* masque = gui.loaded ? guiNode(gui, "masque") : nullptr;
    for (unsigned int i = 0; i < points.size(); ++i) {
        // Each dot leaves its parent before it is unloaded and deleted, so "masque" keeps no
        // pointer to it. Without a loaded GUI this step is skipped and the dots are still
        // released.
        if (masque)
            masque->removeChild(points[i]);
        points[i]->unload();
        // A release may come inside the input's dispatch.
        points[i]->deleteLater();
    }
    points.clear();
}

const PuzzleEntry PuzzleBras::entry = PuzzleEntryOf<PuzzleBras>::kit()
                                      .in("puzzleLayout")
                                      .holding(PuzzleEntry::HoldsScreen)
                                      .keptWhenTried("PuzzleBras")
                                      .startedBy(122, "PuzzleBrasStart", PuzzleEntry::Covering);
