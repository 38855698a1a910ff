/*
 * Runs a search terminal on top of the Puzzle base: choices in three lists are joined into a key,
 * and the GUI value under that key is the record shown. onSearch copies the choices and starts a
 * chain of timer ticks; the last tick opens the pop-up and has onVictory fill it. For the
 * solution, the path goes on through the victory timer and the victory line to onWin. The lists,
 * "search" and "quit" stay disabled from the start of a search until onBack. Help and flicker run
 * beside this on timers of their own, which teardown silences.
 */
#include "PuzzleDataBase.h"

#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "foundation/KaMathUtil.h"
#include "media/KaFormat.h"
#include "media/KaSoundManager.h"
#include "platform/KaRand.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"
#include "puzzlekit/PuzzleEntry.h"

namespace {

const char* const kName = "PuzzleDataBase";

Puzzle::Settings dataBaseSettings()
{
    Puzzle::Settings settings;
    settings.name = kName;
    settings.layoutName = "puzzleDataBase";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    // Only a search can find the solution.
    settings.testsVictoryOnEnter = false;
    return settings;
}

// The delays are in microseconds: a search tick lasts 0.2 s and the first help line comes after 20
// s.
const uint64_t kSearchTick = 200000;
const uint64_t kVictoryDelay = 500000;
const uint64_t kFirstFlicker = 40000;
const uint64_t kFirstHelp = 20000000;
const char* const kHelpLines[] = {"help20sec", "help120sec", "help140sec"};
// The help line after each, in microseconds; none after the last.
const uint64_t kHelpNext[] = {100000000, 20000000, 0};
// More entries than any list of the terminal could show.
const unsigned int kMaxEntries = 1000;

const KaColor kMarkShown(0, 0, 0, 255);
const KaColor kMarkDimmed(0, 0, 0, 125);

} // namespace

PuzzleDataBase::PuzzleDataBase(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, dataBaseSettings()),
      helpStage(0),
      searchTicks(0),
      flickerStep(-1),
      selectors{Selector(context), Selector(context), Selector(context)}
{
    // The alarms are connected once for the object's whole life; visits only start, set and stop
    // the timers.
    helpTimer.onAlarm.add(this, &PuzzleDataBase::onHelpTimer);
    searchTimer.onAlarm.add(this, &PuzzleDataBase::onSearchTick);
    flickerTimer.onAlarm.add(this, &PuzzleDataBase::onFlicker);
}

PuzzleDataBase::~PuzzleDataBase()
{
}

// ----------------------------------------------------------------- visit

void PuzzleDataBase::bindWidgets()
{
    m_context.setInventoryButtonVisible(false);
    struct Binding
    {
        const char* name;
        bool (PuzzleDataBase::*callback)();
    };
    const Binding bindings[] = {{"back", &PuzzleDataBase::onBack}, {"search", &PuzzleDataBase::onSearch}};
    for (const Binding& binding : bindings)
        if (KaButtonLayout* button = guiButton(gui, binding.name))
            button->onValidatedSignal.add(this, binding.callback);
    guiSetVisible(gui, "pop-up", false);
    // The record is read on the pop-up: the screen's flicker, which fades
    // the whole screen a little, would let the view show through it.
    if (KaSpriteLayout* popup = guiSprite(gui, "pop-up"))
        popup->setColorInheritance(false);
}

void PuzzleDataBase::readValues()
{
    // Only stopped timers are started, as teardown leaves them between visits.
    for (KaTimer* timer : {&helpTimer, &searchTimer, &flickerTimer})
        if (timer->stopped)
            timer->start();
    flickerTimer.setAlarm(kFirstFlicker);
    flickerStep = -1;
    helpTimer.setAlarm(kFirstHelp);
}

void PuzzleDataBase::startTimeRun()
{
    Puzzle::startTimeRun();
    const KaString initText = guiString(gui, "initText");
    const KaString entryFormat = format("DataTextFormat");
    for (int k = 0; k < kLists; ++k) {
        Selector& selector = selectors[k];
        selector.init(entryFormat);
        KaArray<KaString> entries;
        // The neutral entry comes first, so "liste0_0" becomes the second item of list 0.
        entries.pushBack(initText);
        for (unsigned int j = 0;; ++j) {
            const KaString entry = gui.value(KaString().format("liste%d_%u", k, j)).toString();
            if (entry.isEmpty())
                break;
            // Tested after the read, so a list of exactly 1000 entries is complete and logs
            // nothing; only a further one is left out.
            if (j == kMaxEntries) {
                KaLog("[PuzzleDataBase] list %d has more than %u entries: the rest is left out\n", k, kMaxEntries);
                break;
            }
            entries.pushBack(entry);
        }
        selector.setItems(entries);
        if (KaLayout* holder = guiNode(gui, numberedName("select", k))) {
            KaSpriteLayout* mark = guiSprite(gui, numberedName("selected", k));
            holder->addChildBefore(&selector, mark);
        }
    }
    // Cleared before connecting, so that a new run never leaves onWin connected twice to the
    // dialog's end.
    m_dialog.clear();
    m_dialog.add(m_context.dialogFinished(), this, &PuzzleDataBase::onWin);
    // The initial text stands for no criterion, here as in onSearch and onVictory.
    for (KaString& selection : selections)
        selection = initText;
    for (Selector& selector : selectors)
        selector.setState(KaButtonLayout::Up);
    searchTicks = 0;
    helpStage = 0;
    playedTime = 0;
}

void PuzzleDataBase::teardown()
{
    // Stopped timers keep their alarms: none may ring in the next visit.
    for (KaTimer* timer : {&helpTimer, &searchTimer, &flickerTimer}) {
        timer->clearAlarm();
        timer->stop();
    }
    // From here a line that ends after the terminal has closed no longer reaches onWin.
    m_dialog.clear();
    for (int k = 0; k < kLists; ++k) {
        selectors[k].clear();
        // The selectors are members of this object, not widgets of the GUI, so they are taken out
        // of their holders and can be put into new ones at the next run.
        if (KaI3DObject2* holder = selectors[k].parent())
            holder->removeChild(&selectors[k]);
    }
    m_context.setInventoryButtonVisible(true);
}

void PuzzleDataBase::resetState()
{
    helpStage = 0;
    searchTicks = 0;
}

// --------------------------------------------------------------- search

void PuzzleDataBase::enableSearch(bool enabled)
{
    // "back" is left out on purpose of this switch: it is the button that closes the pop-up and
    // brings the others back.
    const KaButtonLayout::State state = enabled ? KaButtonLayout::Up : KaButtonLayout::Disabled;
    guiSetState(gui, "search", state);
    guiSetState(gui, "quit", state);
    for (Selector& selector : selectors)
        selector.setState(state);
}

bool PuzzleDataBase::onBack()
{
    if (!gui.loaded)
        return false;
    guiSetVisible(gui, "pop-up", false);
    enableSearch(true);
    return false;
}

bool PuzzleDataBase::onSearch()
{
    if (!gui.loaded)
        return false;
    searchTicks = 0;
    const KaString initText = guiString(gui, "initText");
    bool anyCriterion = false;
    for (int k = 0; k < kLists; ++k) {
        // The choices are copied now, and onVictory reads the copies when the ticks are over.
        selections[k] = selectors[k].selectedItem();
        if (selections[k] != initText)
            anyCriterion = true;
    }
    // With every list on its initial text no search starts, and the lists stay usable.
    if (!anyCriterion)
        return false;
    enableSearch(false);
    searchTimer.setAlarm(kSearchTick);
    return false;
}

bool PuzzleDataBase::onSearchTick()
{
    if (!gui.loaded)
        return false;
    const unsigned int n = searchTicks;
    // Ticks 0 to 39 animate and set the next alarm; the tick that finds 40 shows the result, 41 x
    // 0.2 = 8.2 s after the click.
    if (n < kSearchTicks) {
        // One more mark shows at each tick, then the row starts again: n = 0 shows one, n = 3 all
        // four, n = 4 one.
        for (unsigned int i = 0; i < unsigned(kMarks); ++i)
            guiSetVisible(gui, numberedName("searchInProgress", int(i)), i <= n % kMarks);
        searchTimer.setAlarm(kSearchTick);
        searchTicks = n + 1;
        // The marks change every five ticks, or one second: dimmed for n = 0 to 3, shown for 4 to
        // 8, dimmed for 9 to 13.
        const KaColor colour = ((n + 1) / 5) % 2 == 1 ? kMarkShown : kMarkDimmed;
        for (int k = 0; k < kLists; ++k)
            if (KaSpriteLayout* mark = guiSprite(gui, numberedName("selected", k)))
                mark->setColor(colour);
        return false;
    }
    guiSetVisible(gui, "pop-up", true);
    for (int i = 0; i < kMarks; ++i)
        guiSetVisible(gui, numberedName("searchInProgress", i), false);
    for (int k = 0; k < kLists; ++k)
        if (KaSpriteLayout* mark = guiSprite(gui, numberedName("selected", k)))
            mark->setColor(kMarkShown);
    // The call fills the pop-up whatever the result; only the solution goes on to the steps below.
    if (onVictory()) {
        helpTimer.clearAlarm();
        // Keeps the pop-up open while the victory line is awaited; onWin gives the button back.
        guiSetState(gui, "back", KaButtonLayout::Disabled);
        victoryTimer.setAlarm(kVictoryDelay);
    }
    return false;
}

KaString PuzzleDataBase::format(const char* valueName)
{
    const KaString text = guiString(gui, valueName);
    // Without its format a text is still shown (a styled text starts with
    // a tag).
    return text.isEmpty() ? KaString("<color r=\"255\" g=\"255\" b=\"255\"/>%s") : text;
}

void PuzzleDataBase::setPopupText(const char* widget, const KaString& id)
{
    // Two steps: the id is looked up in the localised texts, then the text found is put into the
    // script's format.
    const KaString text = KaFillFormat(format("textFormat"), localisedText(m_context.locFile(), id, kName));
    if (KaITextLayout* layout = guiText(gui, widget))
        layout->setText(text);
}

bool PuzzleDataBase::onVictory()
{
    if (!gui.loaded)
        return false;
    const KaString initText = guiString(gui, "initText");
    // Criteria are joined in list order and unused lists leave no gap: "a" in list 0 and "c" in
    // list 2 give "resulta_c".
    KaString key("result");
    int chosen = 0;
    for (const KaString& selection : selections) {
        if (selection == initText)
            continue;
        if (chosen > 0)
            key.append("_");
        key.append(selection);
        ++chosen;
    }
    const KaString value = gui.value(key).toString();
    if (value.isEmpty()) {
        // A message is no record: the last record's title would name one.
        if (KaITextLayout* title = guiText(gui, "pop-upTitle"))
            title->setText("");
        // With all three lists used nothing more can be narrowed down, so there is no answer; with
        // fewer, the player is asked for more criteria.
        setPopupText("pop-upText", guiString(gui, chosen == kLists ? "noAnswer" : "tooManyAnswers"));
        return false;
    }
    // A value "t1:x1" gives the title id "t1" and the text id "x1"; anything after a second colon
    // is ignored.
    const KaArray<KaString> parts = value.split(":");
    const KaString title = parts.size() > 0 ? parts[0] : KaString();
    KaString text;
    if (parts.size() > 1)
        text = parts[1];
    else
        KaLog("[PuzzleDataBase] onVictory - %s \"%s\" has no \":\": no text\n", key.c_str(), value.c_str());
    KaLog("[PuzzleDataBase] onVictory - title: %s - text: %s\n", title.c_str(), text.c_str());
    setPopupText("pop-upTitle", title);
    if (parts.size() > 1)
        setPopupText("pop-upText", text);
    else if (KaITextLayout* layout = guiText(gui, "pop-upText"))
        layout->setText("");
    // The whole value is compared, not the key, so different criteria that lead to the same record
    // all count as the solution.
    return value == gui.value("resultVictory").toString();
}

// -------------------------------------------------------------- victory

bool PuzzleDataBase::victoryDelayEnded()
{
    playVictoryDialog();
    // The line's end wins, and the screen stays.
    return false;
}

bool PuzzleDataBase::playVictoryDialog()
{
    if (!gui.loaded)
        return false;
    // The help lines play as dialog lines, not sound effects: this stops
    // none of them, and the victory line waits for the one that plays.
    KaSoundManager* sounds = KaSoundManager::instance();
    for (const char* help : kHelpLines)
        sounds->stopSound(guiString(gui, help));
    const KaString victory = guiString(gui, "victory");
    if (!m_context.locFile().text(victory)) {
        // A line without text never plays, so never ends: it ends now.
        KaLog("[PuzzleDataBase] playVictoryDialog - the victory line \"%s\" has no text: it ends at once\n",
              victory.c_str());
        // Given the id that the dialog's end would bring, so both ways pass the same test in
        // onWin.
        onWin(victory);
        return false;
    }
    playLine("victory");
    return false;
}

bool PuzzleDataBase::onWin(const KaString& lineId)
{
    // The signal tells of other lines too, such as the help lines; only the victory line's id may
    // win.
    if (!gui.loaded || lineId.isEmpty() || lineId != guiString(gui, "victory"))
        return false;
    winKeepingScreen();
    // "quit" is still disabled here: closing the pop-up with "back" is what enables it again.
    guiSetState(gui, "back", KaButtonLayout::Up);
    return false;
}

// ----------------------------------------------------- help and flicker

void PuzzleDataBase::playLine(const KaString& valueName)
{
    const KaString id = guiString(gui, valueName);
    sayLine(id);
}

bool PuzzleDataBase::onHelpTimer()
{
    // The stage indexes both help tables, which have three entries, so 3 means that every line has
    // been started.
    if (!gui.loaded || helpStage < 0 || helpStage > 2)
        return false;
    const int stage = helpStage;
    playLine(kHelpLines[stage]);
    helpStage = stage + 1;
    // The last delay is 0, which sets no alarm and ends the series.
    if (kHelpNext[stage] > 0)
        helpTimer.setAlarm(kHelpNext[stage]);
    return false;
}

bool PuzzleDataBase::onFlicker()
{
    KaColor colour = color();
    uint8_t alpha = uint8_t(colour.a + flickerStep);
    // Alpha moves by one each time. Above 245 when rising, or below 230 when falling, a random
    // draw with about an even chance turns it round, so the turning point varies; from 230 to 245
    // the direction holds.
    if (alpha > 245 && flickerStep == 1) {
        if (KaRandomInt(0, 10) % 2 == 0)
            flickerStep = -flickerStep;
    } else if (alpha < 230 && flickerStep == -1) {
        if (KaRandomInt(0, 10) % 2 == 0)
            flickerStep = -flickerStep;
    } else if (alpha == 255) {
        flickerStep = -1;
    } else if (alpha < 220) {
        alpha = 220;
        flickerStep = 1;
    }
    colour.a = alpha;
    setColor(colour);
    // The next step is timed at random, so that the flicker has no steady beat: a draw of 0 gives
    // 30 ms, one of 32767 gives 50 ms.
    flickerTimer.setAlarm(30000 + uint64_t(double(kaRand()) * 20000.0 / 32767.0));
    return false;
}

// It keeps only its time record.
const PuzzleEntry PuzzleDataBase::entry = PuzzleEntryOf<PuzzleDataBase>::kit()
                                          .in("puzzleLayout")
                                          .holding(PuzzleEntry::HoldsScreen)
                                          .startedBy(167, "PuzzleDataBaseStart", PuzzleEntry::Plain);
