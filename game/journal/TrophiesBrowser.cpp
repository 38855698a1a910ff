/*
 * Shows the trophies of a catalogue as a scrolling list of buttons and keeps the list of those won
 * by the current profile. The catalogue is read when the GUI loads and the won ids come from the
 * profile's file through loadFromBackup; enter joins the two into one Trophy button per entry, and
 * leave deletes the buttons again. A click on a button comes back to the page by id, which then
 * prints a description. winTrophy changes the list in memory, and only saveToBackup writes it.
 * Saving is refused until loadFromBackup has run, and again once unload has dropped the list.
 */
#include "TrophiesBrowser.h"

#include <cstring>

#include <tinyxml.h>

#include "base/DataNames.h"
#include "base/GuiLookup.h"
#include "base/PictureHold.h"
#include "base/ProfileFiles.h"
#include "base/WholeNumber.h"
#include "core/KaDirectory.h"
#include "core/KaFile.h"
#include "core/KaPathResolver.h"
#include "core/KaSaveFile.h"
#include "core/KaXml.h"
#include "foundation/KaLog.h"
#include "media/KaFormat.h"
#include "ui/KaITextLayout.h"
#include "ui/KaScrollingLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

// This page locks no buttons, hence the null array with a count of 0.
const MenuPageTraits kTraits = {"TrophiesBrowser",
                                "TrophiesBrowser/TrophiesBrowser.lua",
                                "TrophiesBrowser",
                                "textFormat",
                                nullptr,
                                0,
                                "Trophies",
                                MenuPageTraits::Clear,
                                MenuPageTraits::Set,
                                MenuPageTraits::Set,
                                nullptr,
                                true,
                                true};

const char* const kCatalogue = "TrophiesBrowser/Trophies/Trophies.xml";
// Used as a plain prefix for the picture names, so the slash at the end is needed.
const char* const kPictures = "TrophiesBrowser/Trophies/";

// Slots count from 0 in catalogue order: the first trophy of the file goes to "trophy0", so
// reordering the file moves the trophies on the page.
KaString slotName(unsigned int index)
{
    return KaString().format("trophy%d", int(index));
}

} // namespace

// The button keeps a reference to the page for its clicks, so the page must outlive it. It starts
// with the look of a trophy not won; enter sets the real state once the button is placed.
Trophy::Trophy(const KaString& id, const KaString& name, const KaString& description, const KaString& image,
               bool visible, TrophiesBrowser& page)
    : id(id), name(name), description(description), image(image), visible(visible), won(false), m_page(page)
{
    setName("trophy");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    clickPassThrough = true;
    mGui.load("TrophiesBrowser/Trophy.lua");
    if (KaLayout* content = guiNode(mGui, "Trophy"))
        addChild(content);
    update(false);
    m_click.add(onValidatedSignal, this, &Trophy::onClicked, 0.0f);
}

Trophy::~Trophy()
{
    m_click.clear();
    // The content was loaded by mGui but hangs below this button, so it is taken out before mGui
    // unloads it.
    if (KaLayout* content = dynamic_cast<KaLayout*>(mGui.layout("Trophy")))
        removeChild(content);
    mGui.unload();
}

// Picks the picture and the text format from the won state. An image "cup" loads
// "TrophiesBrowser/Trophies/cup.png", or "TrophiesBrowser/Trophies/cup_success.png" once won, so
// each trophy needs both files.
void Trophy::update(bool isWon)
{
    won = isWon;
    if (KaSpriteLayout* sprite = guiSprite(mGui, "sprite"))
        sprite->load(KaPath(kPictures + image + (won ? "_success.png" : ".png")));
    if (KaITextLayout* text = guiText(mGui, "text"))
        text->setText(KaFillFormat(guiString(mGui, won ? "winTextFormat" : "textFormat"), name));
}

bool Trophy::onClicked()
{
    m_page.showTrophyDescription(id);
    return false;
}

TrophiesBrowser::TrophiesBrowser(GameContext& context) : MenuPage(context, kTraits), m_wonListRead(false)
{
    connectVoiceLines(mNotify);
    // The timer belongs to the page, not to its GUI, so this connection sits in m_own and lasts
    // until the destructor; those to the GUI's arrows sit in m_arrows and are made again at each
    // loadGui.
    m_own.add(mScrollTimer.onAlarm, this, &TrophiesBrowser::scrollStep, 0.0f);
}

TrophiesBrowser::~TrophiesBrowser()
{
    // Disconnected first, so that no scroll alarm reaches the page while its buttons are being
    // deleted.
    m_own.clear();
    deleteButtons();
    disconnectVoiceLines();
}

void TrophiesBrowser::loadGui()
{
    MenuPage::loadGui();
    resetVoiceLines();
    bindArrows(this, m_arrows);
    if (KaButtonLayout* up = guiButton(gui, "flecheUp"))
        m_arrows.add(up->onValidatedSignal, this, &TrophiesBrowser::onUpReleased, 0.0f);
    if (KaButtonLayout* down = guiButton(gui, "flecheDown"))
        m_arrows.add(down->onValidatedSignal, this, &TrophiesBrowser::onDownReleased, 0.0f);
    if (KaScrollingLayout* scroll = list())
        m_arrows.add(scroll->onScrollPositionChanged, this, &TrophiesBrowser::onScrollChanged, 0.0f);
    // The catalogue is read along with the GUI, but no button exists before enter.
    Load();
    setVisible(false);
}

// Returns the entries in file order, which decides their slots. A missing attribute leaves that
// field as TrophyData sets it, and without a "Trophies" root the result is empty.
KaArray<TrophyData> TrophiesBrowser::readCatalogue(const TiXmlDocument& document)
{
    KaArray<TrophyData> trophies;
    const TiXmlElement* root = document.FirstChildElement("Trophies");
    if (!root)
        return trophies;
    for (const TiXmlNode* node = root->FirstChild(); node; node = node->NextSibling()) {
        // The walk goes over nodes of every kind, and ToElement gives null for comments and text,
        // which are passed over like elements of another name.
        const TiXmlElement* element = node->ToElement();
        if (!element || std::strcmp(element->Value(), "Trophy") != 0)
            continue;
        TrophyData trophy;
        if (const char* id = element->Attribute("id"))
            trophy.id = id;
        if (const char* name = element->Attribute("name"))
            trophy.name = name;
        if (const char* description = element->Attribute("description"))
            trophy.description = description;
        // The picture's name joins the trophies' folder: one that could lead
        // out of it is left out, the trophy kept.
        if (const char* image = element->Attribute("image"))
            if (acceptDataName(image, "[TrophiesBrowser::Load]", "trophy picture"))
                trophy.image = image;
        if (const char* visible = element->Attribute("visible")) {
            // Only a number that reads as 0 hides the description.
            int value = 1;
            // "0" reads as a number equal to 0 and gives false; "1" gives true; "no" is not read
            // as a number and gives true as well.
            trophy.visible = readWholeNumber(visible, value) != WholeNumber::Read || value != 0;
        }
        trophies.pushBack(trophy);
    }
    return trophies;
}

void TrophiesBrowser::Load()
{
    TiXmlDocument document;
    const bool parsed = KaXmlLoadFile(document, KaBaseFile::resolvePath(KaPath(kCatalogue)), "[TrophiesBrowser::Load]");
    KaXmlReleaseBuffer();
    // Cleared whether or not the file parsed, so a failed load leaves an empty catalogue and not
    // the entries of the load before.
    mTrophies.clear();
    // A broken file may leave part of a tree: the catalogue is all or nothing.
    if (parsed)
        mTrophies = readCatalogue(document);
}

void TrophiesBrowser::unload()
{
    if (!gui.loaded)
        return;
    // The arrow connections point at buttons of the GUI, so they go before it does.
    m_arrows.clear();
    mTrophies.clear();
    mWonTrophies.clear();
    // The won list has just been emptied. Without this reset, a later saveToBackup would write the
    // empty list over the profile's trophies.
    m_wonListRead = false;
    // The buttons leave their slots before the GUI deletes the slots.
    deleteButtons();
    // deleteButtons has just put the pictures of the deleted buttons on hold for a next enter;
    // with the page going away they are let go too.
    mPictures.release();
    unloadGui();
}

void TrophiesBrowser::enter()
{
    beginEnter();
    KaLog("[TrophiesBrowser] enter\n");
    // Entered again while shown, the buttons there are kept.
    if (mTrophyButtons.size() == 0)
        for (unsigned int i = 0; i < mTrophies.size(); ++i) {
            const TrophyData& entry = mTrophies[i];
            Trophy* button = new Trophy(entry.id, entry.name, entry.description, entry.image, entry.visible, *this);
            // A trophy beyond the last slot still gets a button in the list, but one without a
            // parent, which deleteButtons allows for.
            if (KaLayout* slot = dynamic_cast<KaLayout*>(gui.layout(slotName(i))))
                slot->addChild(button);
            button->update(isTrophyWon(entry.id));
            mTrophyButtons.pushBack(button);
        }
    if (gui.textLayout("text"))
        showRestingText();
    guiSetState(gui, "flecheDown", KaButtonLayout::Up);
    // Both directions are cleared before the timer starts, so a scroll under way when the page was
    // left does not carry on.
    mScroll.scrollingUp = false;
    mScroll.scrollingDown = false;
    if (mScrollTimer.stopped)
        mScrollTimer.start();
    setVisible(true);
}

void TrophiesBrowser::leave()
{
    // A page that is not shown has nothing to undo, so a second leave does not run endLeave again.
    if (!visible())
        return;
    deleteButtons();
    mScrollTimer.stop();
    setVisible(false);
    endLeave();
}

// Deletes the buttons at once, so it must not run from inside a trophy's own click. The held
// pictures are replaced only if there are buttons to take new ones from: a call with none, as in
// unload after leave, keeps what the earlier call held.
void TrophiesBrowser::deleteButtons()
{
    // The buttons are built again at each enter: the next build finds
    // their pictures without decoding them again.
    if (!mTrophyButtons.isEmpty())
        mPictures.release();
    for (unsigned int i = 0; i < mTrophyButtons.size(); ++i) {
        // The picture is taken from the sprite while the button still exists, because deleting the
        // button unloads its GUI.
        keepPicture(mPictures, mTrophyButtons[i]->mGui, "sprite");
        if (KaI3DObject2* slot = mTrophyButtons[i]->parent())
            slot->removeChild(mTrophyButtons[i]);
        delete mTrophyButtons[i];
    }
    mTrophyButtons.clear();
}

// An id already in the list is removed and added again at the end: with "a" and "b" won, winning
// "a" again gives "b", "a" and no second entry. Call it after loadFromBackup, which empties the
// list before reading.
void TrophiesBrowser::winTrophy(const KaString& id)
{
    for (unsigned int i = 0; i < mWonTrophies.size(); ++i)
        if (mWonTrophies[i] == id) {
            mWonTrophies.remove(i);
            break;
        }
    mWonTrophies.pushBack(id);
    // Buttons exist only between enter and leave. At other times this loop finds none, and the
    // next enter picks up the new state through isTrophyWon.
    for (unsigned int i = 0; i < mTrophyButtons.size(); ++i)
        if (mTrophyButtons[i]->id == id)
            mTrophyButtons[i]->update(true);
}

bool TrophiesBrowser::isTrophyWon(const KaString& id) const
{
    for (unsigned int i = 0; i < mWonTrophies.size(); ++i)
        if (mWonTrophies[i] == id)
            return true;
    return false;
}

// Null for an unknown id, and the first entry if an id occurs twice. The pointer leads into
// mTrophies, so it must not be kept across Load or unload.
const TrophyData* TrophiesBrowser::trophyData(const KaString& id) const
{
    for (unsigned int i = 0; i < mTrophies.size(); ++i)
        if (mTrophies[i].id == id)
            return &mTrophies[i];
    return nullptr;
}

void TrophiesBrowser::showTrophyDescription(const KaString& id)
{
    if (!visible())
        return;
    KaITextLayout* text = guiText(gui, "text");
    if (!text)
        return;
    // Emptied first, so an id that matches no button leaves no text from the trophy shown before.
    text->setText(KaString());
    for (unsigned int i = 0; i < mTrophyButtons.size(); ++i) {
        const Trophy& trophy = *mTrophyButtons[i];
        if (!(trophy.id == id))
            continue;
        // The trophy's own description needs both flags. One marked as not visible in the
        // catalogue keeps the default text even after it is won.
        if (trophy.visible && trophy.won)
            text->setText(formatText(trophy.description));
        else
            text->setText(formatText(localText(guiString(gui, "defaultDescription"))));
    }
}

KaScrollingLayout* TrophiesBrowser::list() const
{
    return gui.scrollingLayout("scrollLayoutTrophies");
}

bool TrophiesBrowser::onUp()
{
    tutorialEvent("Up");
    // The first argument is the direction, true for up and false for down, and release has to be
    // given the same one.
    mScroll.press(true, mScrollTimer);
    return false;
}

bool TrophiesBrowser::onDown()
{
    tutorialEvent("Down");
    mScroll.press(false, mScrollTimer);
    return false;
}

bool TrophiesBrowser::onUpReleased()
{
    mScroll.release(true, mScrollTimer, list(), gui.buttonLayout("flecheUp"));
    return false;
}

bool TrophiesBrowser::onDownReleased()
{
    mScroll.release(false, mScrollTimer, list(), gui.buttonLayout("flecheDown"));
    return false;
}

// Runs at each alarm of mScrollTimer. The timer is passed along with the list, so mScroll can
// control it from here.
bool TrophiesBrowser::scrollStep()
{
    mScroll.step(list(), mScrollTimer);
    return false;
}

bool TrophiesBrowser::onScrollChanged()
{
    mScroll.positionChanged(list(), gui.buttonLayout("flecheUp"), gui.buttonLayout("flecheDown"));
    return false;
}

// Entries without an id are skipped. The ids are not compared with the catalogue, so a won trophy
// that it no longer lists stays in the list and is written back at the next save.
KaArray<KaString> TrophiesBrowser::readWonList(const TiXmlDocument& document)
{
    KaArray<KaString> won;
    const TiXmlElement* list = document.FirstChildElement("TrophiesBrowser");
    if (!list)
        return won;
    for (const TiXmlElement* trophy = list->FirstChildElement("Trophy"); trophy;
         trophy = trophy->NextSiblingElement("Trophy"))
        if (const char* id = trophy->Attribute("id"))
            won.pushBack(KaString(id));
    return won;
}

void TrophiesBrowser::saveToBackup(const KaString& fileName)
{
    const int profile = m_context.currentProfileIndex();
    if (profile < 0)
        return;
    // Before loadFromBackup has run, the list in memory says nothing about the file, and writing
    // it would wipe the trophies saved there.
    if (!m_wonListRead) {
        KaLog("[TrophiesBrowser] saveToBackup - the won trophies were not read: \"%s\" is left as it is\n",
              fileName.c_str());
        return;
    }
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    TiXmlElement* version = new TiXmlElement("GameVersion");
    version->SetAttribute("major", 1);
    version->SetAttribute("minor", 0);
    document.LinkEndChild(version);
    // Each won id becomes a "Trophy" child of the "TrophiesBrowser" element, the layout
    // readWonList expects; it does not look at "GameVersion". Linking hands the elements to the
    // document, which frees them.
    TiXmlElement* list = new TiXmlElement("TrophiesBrowser");
    for (unsigned int i = 0; i < mWonTrophies.size(); ++i) {
        TiXmlElement* trophy = new TiXmlElement("Trophy");
        trophy->SetAttribute("id", mWonTrophies[i].c_str());
        list->LinkEndChild(trophy);
    }
    document.LinkEndChild(list);
    const KaPath name = profileFileName(profile, fileName);
    // A profile that never saved a game has no folder yet.
    const KaPath path = KaGetBackupPath(name);
    if (path.length() != 0)
        KaDirectory::makeDirectories(path.directory());
    KaBackup::instance()->save(document, name);
}

void TrophiesBrowser::loadFromBackup(const KaString& fileName)
{
    // Emptied before anything can return early, so the trophies of one profile never carry over to
    // the next.
    mWonTrophies.clear();
    m_wonListRead = true;
    const int profile = m_context.currentProfileIndex();
    if (profile < 0)
        return;
    const KaPath name = profileFileName(profile, fileName);
    const KaPath path = KaGetBackupPath(name);
    KaBackup* backup = KaBackup::instance();
    // A missing file is the normal case for a profile that has not saved any trophies: the list
    // stays empty and nothing is logged. The size is checked before the load, so a file over the
    // limit is not parsed at all.
    if (!backup->exists(name) || isOversizedFile(path, kMaxFileSize, "[TrophiesBrowser]"))
        return;
    TiXmlDocument document;
    if (!backup->load(document, name)) {
        KaLog("Failed to load file \"%s\"\n", path.c_str());
        KaLog("[TrophiesBrowser] loadFromBackup - file :%s error : %s ligne : %d colonne : %d\n", path.c_str(),
              document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
        return;
    }
    // Buttons already on screen are not updated here; they ask for their state when enter builds
    // them.
    mWonTrophies = readWonList(document);
}
