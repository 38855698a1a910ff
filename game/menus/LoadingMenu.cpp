/*
 * Runs the load-game page. On entry the GUI's numbered buttons are wrapped, the wrappers sorted by
 * played time and then laid into the slots, so the focus index counts in that order. A click on a
 * slot stores its file name and opens the pop-up; a yes there starts the game, or builds the page
 * again when the start fails. The arrow buttons and the drag meet in slide, which moves the focus.
 * The wrappers use buttons the GUI owns, so they are deleted before it is unloaded.
 */
#include "LoadingMenu.h"

#include <cmath>

#include "GlobalMenu.h"
#include "MenuPages.h"
#include "base/ProfileFiles.h"
#include "core/KaFile.h"
#include "core/KaSaveFile.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "ui/KaInputMgr.h"

#include <tinyxml.h>

// ---------------------------------------------------------------------------
// Save buttons

LoadingMenu::SaveButton::SaveButton(LoadingMenu& page, KaButtonLayout* slotButton, const KaString& slotName)
    : button(slotButton), name(slotName), playedTime(kNoPlayedTime), m_page(page), m_adopted(false)
{
    // The slot layout's place, filled.
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    const KaPath file = page.savePath(*this);
    if (!KaBackup::instance()->exists(file)) {
        // A disabled button never clicks: an empty slot cannot be chosen.
        button->setState(KaButtonLayout::Disabled);
    } else if (!readPlayedTime(file, playedTime)) {
        // playedTime is still kNoPlayedTime, so this slot sorts with the saveless ones; m_adopted
        // stays false, so the destructor leaves the button alone.
        return;
    }
    // Taken from its GUI parent first, so that the button has one parent. A disabled button is
    // adopted too: a slot without a save still takes its place in the order.
    if (KaI3DObject2* parent = button->parent())
        parent->removeChild(button);
    addChild(button);
    m_click.add(button->onValidatedSignal, this, &SaveButton::onClick, 0.0f);
    m_adopted = true;
}

LoadingMenu::SaveButton::~SaveButton()
{
    // A button that was not adopted was neither connected nor made a child, so there is nothing to
    // undo.
    if (m_adopted) {
        m_click.clear();
        removeChild(button);
    }
    if (KaI3DObject2* holder = parent())
        holder->removeChild(this);
}

bool LoadingMenu::SaveButton::onClick()
{
    // The title under the strip names the slot the question is about,
    // also one beside the focus.
    m_page.showTitle(this);
    m_page.selectSave(name + ".xml");
    return false;
}

bool LoadingMenu::readPlayedTime(const KaString& fileName, double& playedTime)
{
    const KaPath resolved = KaBaseFile::resolvePath(fileName);
    TiXmlDocument document;
    // Saves are the user's files: a huge one is refused before the parser.
    if (isOversizedFile(resolved, kMaxGameSaveSize, "[LoadingMenu]") ||
        !KaBackup::instance()->load(document, fileName)) {
        KaLog("LoadingMenu::SaveButton::SaveButton: Failed to load file \"%s\"\n", resolved.c_str());
        return false;
    }
    const TiXmlElement* element = document.FirstChildElement("PlayedTime");
    const char* value = element ? element->Attribute("value") : nullptr;
    // Scanned into a local first, so that a refused value leaves playedTime as the caller set it.
    double read = 0.0;
    // "nan" and "inf" scan too; they would leave the strip without an order.
    if (value && KaString(value).scanf("%lf", &read) == 1 && std::isfinite(read))
        playedTime = read;
    return true;
}

unsigned LoadingMenu::insertionIndex(const KaArray<SaveButton*>& buttons, double playedTime)
{
    for (unsigned i = 0; i < buttons.size(); ++i) {
        // With 10, 30, 30 in the array, 20 gets index 1 and another 30 gets index 3. Saveless
        // slots share kNoPlayedTime, so they stay in number order too.
        if (buttons[i]->playedTime > playedTime)
            return i;
    }
    return buttons.size();
}

// ---------------------------------------------------------------------------
// The page

LoadingMenu::LoadingMenu(GameContext& context, GlobalMenu& background)
    : confirm(context), currentIndex(0), m_context(context), m_background(background), m_tracking(false)
{
    // "No" only closes the pop-up.
    confirm.onYes.add(this, &LoadingMenu::onConfirmYes, 0.0f);
}

LoadingMenu::~LoadingMenu()
{
    deleteSaveButtons();
}

KaPath LoadingMenu::saveFileName(int profile, const KaString& name)
{
    return profileFileName(profile, name + ".xml");
}

KaPath LoadingMenu::savePath(const SaveButton& saveButton) const
{
    // For profile 1 and slot "2" this gives "Backup/Profile1/2.xml"; selectSave gets the bare
    // "2.xml".
    return KaPath(KaString("Backup/") + saveFileName(m_context.currentProfileIndex(), saveButton.name));
}

void LoadingMenu::enter()
{
    // An entry without a leave: the old buttons go before their GUI.
    deleteSaveButtons();
    gui.load("GUI/LoadingMenu.lua");
    m_background.enter(true);
    if (KaLayout* root = guiNode(gui, "menu"))
        m_background.addChild(root);
    if (KaButtonLayout* button = guiButton(gui, "quitButton"))
        button->onValidatedSignal.add(this, &LoadingMenu::onQuitButton, 0.0f);

    const LocFile& texts = m_context.locFile();
    // The numbers must run from 0 without a gap: the first missing one ends the search.
    for (int i = 0;; ++i) {
        const KaString name = numberedName("", i);
        KaButtonLayout* button = gui.buttonLayout(name);
        if (!button)
            break;
        SaveButton* saveButton = new SaveButton(*this, button, name);
        if (const KaString* title = texts.text(KaString("Save") + name))
            saveButton->text = *title;
        saveButtons.insert(insertionIndex(saveButtons, saveButton->playedTime), saveButton);
    }
    // Needs the finished order, because the rank j picks the slot. Surplus slots stay empty;
    // surplus wrappers get no slot but are still deleted with saveButtons.
    for (unsigned j = 0;; ++j) {
        KaILayout* slot = gui.layout(numberedName("slot", int(j)));
        KaLayout* place = dynamic_cast<KaLayout*>(slot);
        if (!place)
            break;
        if (j < saveButtons.size())
            place->addChild(saveButtons[j]);
    }

    if (KaButtonLayout* slide = guiButton(gui, "slideButton"))
        slide->onDownSignal.add(this, &LoadingMenu::onSlidePressed, 0.0f);
    // The signal belongs to the input manager, not to the GUI loaded above. The flag keeps a
    // second enter without a leave from connecting twice.
    if (!m_tracking) {
        m_pointerMoves.add(KaInputMgr::instance()->onMovePrioritySignal(), this, &LoadingMenu::onPointerMoved, 0.0f);
        m_tracking = true;
    }
    currentIndex = 0;
    // Without them only a drag moves the strip.
    if (KaButtonLayout* button = gui.buttonLayout("leftButton"))
        button->onValidatedSignal.add(this, &LoadingMenu::onLeftButton, 0.0f);
    if (KaButtonLayout* button = gui.buttonLayout("rightButton"))
        button->onValidatedSignal.add(this, &LoadingMenu::onRightButton, 0.0f);
    confirm.load("GUI/ConfirmLoadGame.lua");
    confirm.enter(false);
    showTitle();
}

void LoadingMenu::deleteSaveButtons()
{
    for (unsigned i = 0; i < saveButtons.size(); ++i)
        delete saveButtons[i];
    saveButtons.clear();
}

void LoadingMenu::leave()
{
    // The wrappers' destructors still touch the GUI's buttons, so this comes before gui.unload.
    // selectedSave is kept: loadSelectedGame reads it after leave.
    deleteSaveButtons();
    if (m_tracking) {
        m_pointerMoves.clear();
        m_tracking = false;
    }
    confirm.gui.unload();
    gui.unload();
}

void LoadingMenu::showTitle()
{
    // No slot at all: no title.
    showTitle(currentIndex < saveButtons.size() ? saveButtons[currentIndex] : nullptr);
}

void LoadingMenu::showTitle(const SaveButton* slot)
{
    KaITextLayout* title = guiText(gui, "text");
    if (!title)
        return;
    // Existence counts, not readability: a save that failed to parse still shows its title. The
    // empty text wipes the previous slot's title.
    const bool saved = slot && KaBackup::instance()->exists(savePath(*slot));
    title->setText(saved ? slot->text : KaString());
}

void LoadingMenu::selectSave(const KaString& fileName)
{
    selectedSave = fileName;
    confirm.enter(true);
}

void LoadingMenu::slide(int direction)
{
    // Refusing while a move runs makes the start a position at rest; starting midway would leave
    // the strip between slots, out of step with currentIndex.
    KaLuaGUI::PositionAnimation* animation = guiPositionAnimation(gui, "slideAnimation");
    KaLayout* slots = guiNode(gui, "slots");
    if (!animation || !slots || !animation->timer.stopped)
        return;
    // Neither end may be passed; without slots there is nowhere to go.
    if (direction > 0 ? currentIndex + 1 >= saveButtons.size() : currentIndex == 0)
        return;
    // A Lua number; anything else does not move the strip.
    const float translation = float(gui.value("slideTranslation").toDouble());
    const KaVector3f32 from = slots->userPosition();
    animation->startValue = from;
    // The strip shifts against the direction: from x 0 with a translation of 300, direction 1 ends
    // at -300, and -1 from there returns to 0.
    animation->endValue = KaVector3f32(from.x - float(direction) * translation, from.y, from.z);
    animation->target = slots;
    animation->setter = &KaI3DObject2::setPosition;
    animation->play();
    // Changed as the animation starts, so the title follows at once. The end check above keeps the
    // signed sum from falling below 0.
    currentIndex = uint32_t(int64_t(currentIndex) + direction);
    if (KaButtonLayout* slide = guiButton(gui, "slideButton"))
        slide->reset();
    showTitle();
}

bool LoadingMenu::onLeftButton()
{
    slide(-1);
    return false;
}

bool LoadingMenu::onRightButton()
{
    slide(1);
    return false;
}

bool LoadingMenu::onSlidePressed()
{
    pressPosition = KaInputMgr::instance()->position(0);
    // The press also reaches the slot beneath.
    if (KaButtonLayout* slide = guiButton(gui, "slideButton"))
        slide->clickPassThrough = true;
    return false;
}

bool LoadingMenu::onPointerMoved(unsigned int pointer)
{
    if (pointer != 0)
        return false;
    KaButtonLayout* slide = gui.buttonLayout("slideButton");
    KaLuaGUI::PositionAnimation* animation = gui.layoutPositionLinearAnimation("slideAnimation");
    KaLayout* slots = dynamic_cast<KaLayout*>(gui.layout("slots"));
    if (!slide || !animation || !slots || slide->state() != KaButtonLayout::Down || !animation->timer.stopped)
        return false;
    const float width = slots->size().x;
    // A strip without width cannot be dragged.
    if (!(width > 0.0f))
        return false;
    // On a strip 800 wide, a drag from x 500 to 410 gives -90 / 800 = -0.1125, beyond -0.1:
    // pulling left brings the next slot.
    const float ratio = float(KaInputMgr::instance()->position(0).x - pressPosition.x) / width;
    // slide may still refuse, at an end of the strip for instance; the gesture counts as a drag
    // all the same.
    if (ratio > kDragShare)
        onLeftButton();
    else if (ratio < -kDragShare)
        onRightButton();
    else
        return false;
    // A drag is no click on the slot beneath.
    slide->clickPassThrough = false;
    return false;
}

bool LoadingMenu::onConfirmYes()
{
    // Captured while the page is still up. finishTransition follows whether the game started or
    // the page came back.
    m_context.captureScreen();
    loadSelectedGame();
    m_context.finishTransition();
    return false;
}

bool LoadingMenu::loadSelectedGame()
{
    leave();
    m_background.leave();
    // The page is rebuilt from the start, background included: the saves are read again and the
    // focus returns to the first slot.
    if (!startGame(m_context, false, selectedSave, "LoadingMenu"))
        enter();
    return false;
}

bool LoadingMenu::onQuitButton()
{
    // The cursor stays out of the picture that fades out.
    KaSpriteLayout& cursor = m_context.mouseCursor();
    cursor.setVisible(false);
    m_context.captureScreen();
    cursor.setVisible(true);
    // Unlike loadSelectedGame, this way out leaves the background up for the main menu.
    leave();
    m_context.showMainMenu();
    m_context.finishTransition();
    return false;
}
