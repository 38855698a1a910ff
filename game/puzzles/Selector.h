#pragma once
// The database terminal's scrolling list: a drum of text entries dragged
// up and down with the pointer and snapped, when it is let go, so that one
// entry sits in the middle of the control; that entry is the selection.
// Each entry is 0.2 of the control's height; the first entry's vertical
// place p (a share of the control) stays within 0.5 - 0.2 (n - 1) and 0.5,
// and entry k is in the middle at p = 0.5 - 0.2 k.
//
// The control is a button for its press only: the drag lasts until the
// release, wherever the pointer goes. The owner enables and disables it
// through its states, and a disabled list takes no drag. The owner calls init, then setItems, then lays it in its GUI,
// and clear before the GUI goes.
#include "base/GameContext.h"
#include "foundation/KaArray.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaPressTracker.h"

class Selector : public KaButtonLayout
{
public:
    // Entries' texts are looked up in the context's localisation table.
    explicit Selector(GameContext& context);
    ~Selector() override;

    // The format (one "%s") of every entry's text; the press, release and
    // pointer-move handlers registered (once, whatever came before).
    void init(const KaString& format);
    // The entries built, entry 0 in the middle. An item names a text of the
    // localisation table, or is shown as it is.
    void setItems(const KaArray<KaString>& newItems);
    // The item in the middle; empty during a drag or without items.
    KaString selectedItem();
    // The entries deleted, the items forgotten, the handlers removed.
    void clear();

    bool onPress();
    bool onRelease();
    bool onMove(unsigned int pointer);
    bool onPointerReleased(unsigned int pointer);

    // The first entry's place relative to the control's centre, in control
    // heights (p - 0.5); 0 without entries.
    float listPosition();

    bool pressed;
    KaVector2s32 pressPosition;
    KaString textFormat;
    KaArray<KaString> items;
    KaArray<KaLayout*> entries;

private:
    Selector(const Selector&) = delete;
    Selector& operator=(const Selector&) = delete;

    void removeHandlers();
    // Each entry hidden, its text and itself deleted.
    void deleteEntries();
    // The first entry at p.
    void placeList(float p);

    GameContext& m_context;
    KaDrag m_drag;
    // Its own press, between init and clear.
    KaConnections m_press;
};
