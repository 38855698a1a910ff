#pragma once
// What the eight pages of the in-game menu bar share: entering and leaving
// the page (with the in-game flag each page treats its own way), locking
// their buttons while a tutorial runs, their localised texts, highlights
// and tutorial events. Each page describes itself once in a MenuPageTraits
// table and builds its own content around these steps.
#include <functional>

#include "base/GameContext.h"
#include "base/GuiLookup.h"
#include "base/ParticleEffect.h"
#include "base/PuzzleNotify.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

// A button of a page's lock list; an optional one may be missing from
// the page's GUI.
struct LockedButton
{
    const char* name;
    bool optional;
};

struct MenuPageTraits
{
    // What enter does with the in-game flag.
    enum EnterFlag
    {
        StoreThenClear,
        Clear,
        LeaveAlone
    };
    // What leave does with it afterwards.
    enum LeaveEnding
    {
        RestoreStored,
        Unchanged,
        Set,
        // A book: reopens the menu bar when it was entered from it, else
        // closes as bookEnding says.
        ReopenBar
    };

    // The page node's name, its GUI script and the GUI layout added to it.
    const char* nodeName;
    const char* guiPath;
    const char* rootName;
    // The GUI value that formats the page's texts; null: the page shows
    // none.
    const char* textFormatKey;
    const LockedButton* lockList;
    unsigned int lockCount;
    // "Inventory" in "Inventory-Auto"; null: the page sends no events.
    const char* eventPrefix;
    EnterFlag enterFlag;
    LeaveEnding leaveEnding;
    // A book's ending when it does not reopen the bar.
    LeaveEnding bookEnding;
    // Who logs a missing id of setBasicText; null: it is skipped silently.
    const char* missingTextTag;
    // The page answers unlockButtons and highlights.
    bool unlocks;
    bool highlights;
};

// One highlight to start: the emitter's instance name and its screen point.
struct Highlight
{
    KaString name;
    KaVector3f32 point;
};

// Starts the highlights on the effect set, each an effect of the group
// "faisceau-16x16"; one of a name that still runs is not started again.
void startHighlights(ParticleEffect& particles, const KaArray<Highlight>& highlights);

// While a tutorial runs, "OnTutorialEvent" in the game's script state with
// the prefix, "-" and the event.
void sendTutorialEvent(GameContext& context, const char* prefix, const char* event);

// The three highlights "text1" to "text3" around a text whose centre is at
// that screen point, of that size.
KaArray<Highlight> textHighlights(const KaVector3f32& centre, const KaVector3f32& size);

// A highlight "part" i on every name at index i of the "+" list that names
// a layout of the GUI, placed in screen terms of the owner's size (y from
// the button of that name, else from the layout itself).
KaArray<Highlight> layoutHighlights(const KaLuaGUI& gui, KaI3DObject2& owner, const KaString& names);

class MenuPage : public KaLayout
{
public:
    MenuPage(GameContext& context, const MenuPageTraits& traits);
    ~MenuPage() override;

    // Names the node and fills its parent with it, builds the GUI and
    // adds its root layout; the page is left hidden by the caller.
    void loadGui();
    // Takes the GUI down (nothing when it is not loaded); the voice lines
    // lose their listener with it.
    void unloadGui();

    // The page's enter with no content of its own: the in-game flag and the
    // book's mark, the page shown, then the resting text.
    void enter();
    // Nothing unless the page is shown: hides it, then its ending.
    void leave();
    // The first steps of enter, before the page builds its content.
    void beginEnter();
    // The ending of leave, after the page hid itself.
    void endLeave();

    // The lock list's buttons: disabled while a tutorial runs, else up.
    void updateTutorialLocks();
    // Every name of the "+" list that is a button of the page is enabled.
    void unlockButtons(const KaString& names);
    // While the page is shown, the texts of the ids ("+" list) joined by
    // "<br/>" through the page's format into "text".
    void setBasicText(KaString ids);
    // The localised "defaultText" through the format into "text".
    void showRestingText();
    // Three highlights around the shown page's "text".
    void showTextParticles();
    // A highlight on every layout of the "+" list while the page is shown.
    void showTutorialParticles(const KaString& names);
    // A voice line ended: the resting text comes back.
    virtual bool onNotifyFinished(KaString name);
    // While a tutorial runs, "OnTutorialEvent" with the page's prefix, "-"
    // and the event.
    void tutorialEvent(const char* event);

    // Where those highlights go; empty when the page is hidden or lacks
    // what they need.
    KaArray<Highlight> textParticlePlaces();
    KaArray<Highlight> tutorialParticlePlaces(const KaString& names);
    // The text the ids give, before formatting.
    KaString joinTexts(const KaString& ids);
    // The format filled with the text ("" without a format key).
    KaString formatText(const KaString& text);

    const MenuPageTraits& traits() const { return m_traits; }

    KaLuaGUI gui;
    ParticleEffect particles;
    // The in-game flag as enter found it (pages that store it).
    bool savedWarpInteraction;
    // A book entered from the menu bar reopens it when left.
    bool enteredFromMenu;
    // The menu bar's node and its opening, for the books.
    KaLayout* menuBar;
    std::function<void()> openMenuBar;

protected:
    // The voice-line queue of the pages that speak: its ordinary lines'
    // ends bring the resting text back (connected once, at construction),
    // each load makes "text" its listener and each unload takes it away.
    void connectVoiceLines(PuzzleNotify& queue);
    void resetVoiceLines();
    // The queue emptied and its handler removed, before the page's members
    // go.
    void disconnectVoiceLines();

    // A page's click handler on its button; an optional button may be
    // missing, any other is logged when it is.
    template <class Page>
    struct Binding
    {
        const char* button;
        bool (Page::*handler)();
        bool optional;
    };
    template <class Page, size_t N>
    void bindButtons(Page* page, const Binding<Page> (&bindings)[N])
    {
        for (const Binding<Page>& binding : bindings) {
            KaButtonLayout* button =
                binding.optional ? gui.buttonLayout(binding.button) : guiButton(gui, binding.button);
            if (button)
                button->onValidatedSignal.add(page, binding.handler, 0.0f);
        }
    }
    // The two arrows of a scrolling page, told when pressed while `held`
    // keeps them: "flecheUp" starts disabled, "flecheDown" up.
    template <class Page>
    void bindArrows(Page* page, KaConnections& held)
    {
        if (KaButtonLayout* up = guiButton(gui, "flecheUp")) {
            held.add(up->onDownSignal, page, &Page::onUp, 0.0f);
            up->setState(KaButtonLayout::Disabled);
        }
        if (KaButtonLayout* down = guiButton(gui, "flecheDown")) {
            held.add(down->onDownSignal, page, &Page::onDown, 0.0f);
            down->setState(KaButtonLayout::Up);
        }
    }
    // A book's load: its GUI with the quit button and the page turns bound,
    // hidden, not entered from the bar.
    template <class Page>
    void loadBook(Page* page, const char* quitButton)
    {
        loadGui();
        const Binding<Page> bindings[] = {
            {quitButton, &Page::onQuit, false},
            {"previousPage", &Page::onPreviousPage, false},
            {"nextPage", &Page::onNextPage, false},
        };
        bindButtons(page, bindings);
        enteredFromMenu = false;
        setVisible(false);
    }

    // The localised text of an id, empty (and logged once) when missing.
    KaString localText(const KaString& id);

    GameContext& m_context;

private:
    MenuPage(const MenuPage&) = delete;
    MenuPage& operator=(const MenuPage&) = delete;

    const MenuPageTraits& m_traits;
    // Not owned: a member of the page; null for the pages that never speak.
    PuzzleNotify* m_voiceLines;
    KaConnections m_voiceLineEnds;
};
