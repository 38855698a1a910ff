#pragma once
// The load-game page: the active profile's numbered saves as a strip of
// slots, sorted by the time played in them, one slot in focus with its
// title beneath. The strip moves one slot at a time by the left and right
// buttons or by a drag across it; a slot with a save asks for a
// confirmation, then that game starts. The quit button cross-fades back to
// the main menu.
#include <cstdint>

#include "Confirm.h"
#include "base/GameContext.h"
#include "foundation/KaArray.h"
#include "foundation/KaPath.h"
#include "foundation/KaVector.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class GlobalMenu;

class LoadingMenu
{
public:
    // One slot of the strip: it wraps the GUI's button of that number (the
    // GUI keeps owning it) and knows the time played in its save.
    class SaveButton : public KaLayout
    {
    public:
        // Reads the slot's save. Without a save the button is disabled; a
        // save that cannot be read (logged) leaves the button alone, where
        // the GUI put it.
        SaveButton(LoadingMenu& page, KaButtonLayout* button, const KaString& name);
        // Lets go of the button (the GUI deletes it) and of its parent.
        ~SaveButton() override;

        bool onClick();

        KaButtonLayout* button;
        // The slot number in decimal.
        KaString name;
        // In seconds; kNoPlayedTime without a save or a readable value.
        double playedTime;
        // The localised title; empty without one.
        KaString text;

    private:
        SaveButton(const SaveButton&) = delete;
        SaveButton& operator=(const SaveButton&) = delete;

        LoadingMenu& m_page;
        // The button was adopted and is listened to.
        bool m_adopted;
        KaConnections m_click;
    };

    LoadingMenu(GameContext& context, GlobalMenu& background);
    // Also deletes save buttons of a page that was never left.
    ~LoadingMenu();

    void enter();
    void leave();

    // Remembers the slot's file and asks for the confirmation.
    void selectSave(const KaString& fileName);
    bool onSlidePressed();
    bool onPointerMoved(unsigned int pointer);
    bool onLeftButton();
    bool onRightButton();
    bool onConfirmYes();
    // The page and the background go and the selected save starts; a game
    // that cannot start brings the page back (logged).
    bool loadSelectedGame();
    bool onQuitButton();
    // The save file of a slot, relative to the save folder.
    KaPath savePath(const SaveButton& saveButton) const;

    // The played time of a slot without a save or a usable value: after
    // every real one.
    static constexpr double kNoPlayedTime = 1e43;
    // A drag moves the strip once it went further than this share of the
    // strip's width.
    static constexpr float kDragShare = 0.1f;
    // The numbered save of a slot: "Profile<p>/<name>.xml".
    static KaPath saveFileName(int profile, const KaString& name);
    // The played time a save records, through the save service: true when
    // the file was read as XML (its "PlayedTime" value, when it is a finite
    // number, is then in playedTime, which is untouched otherwise); false,
    // logged, for a file too large or that does not parse.
    static bool readPlayedTime(const KaString& fileName, double& playedTime);
    // Where a save button goes among buttons sorted by played time: before
    // the first with a strictly greater one (equal times keep slot order).
    static unsigned insertionIndex(const KaArray<SaveButton*>& buttons, double playedTime);

    KaLuaGUI gui;
    Confirm confirm;
    // Sorted by played time, owned from enter to leave.
    KaArray<SaveButton*> saveButtons;
    // The slot in focus.
    uint32_t currentIndex;
    // Where pointer 0 went down on the slide button, in window pixels.
    KaVector2s32 pressPosition;
    // The file of the slot last clicked, in the profile's folder.
    KaString selectedSave;

private:
    LoadingMenu(const LoadingMenu&) = delete;
    LoadingMenu& operator=(const LoadingMenu&) = delete;

    // Moves the strip one slot: -1 left, +1 right.
    void slide(int direction);
    // The focused slot's title under the strip, when its save exists.
    void showTitle();
    // The same for that slot; none: no title.
    void showTitle(const SaveButton* slot);
    void deleteSaveButtons();

    GameContext& m_context;
    GlobalMenu& m_background;
    // Listening to the pointer moves.
    bool m_tracking;
    KaConnections m_pointerMoves;
};
