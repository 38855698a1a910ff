/*
 * Carries out the steps the menu bar's pages share, steered by the traits table each page hands
 * over. loadGui must come first, since most other steps return early while the GUI is not loaded.
 * enter and leave are pairs around the in-game flag: beginEnter stores or clears it and endLeave
 * settles it, and a page with content of its own can call these halves itself. Texts run from ids
 * through the localisation table and the page's format into the "text" layout, and highlights are
 * first computed as places, then started as particles.
 */
#include "MenuPage.h"

#include <string>

#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "core/KaLua.h"
#include "core/KaVariant.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "media/KaFormat.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaITextLayout.h"

MenuPage::MenuPage(GameContext& context, const MenuPageTraits& traits)
    : savedWarpInteraction(false), enteredFromMenu(false), menuBar(nullptr), m_context(context), m_traits(traits),
      m_voiceLines(nullptr)
{
}

MenuPage::~MenuPage()
{
}

void MenuPage::loadGui()
{
    setName(m_traits.nodeName);
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    gui.load(m_traits.guiPath);
    if (KaLayout* root = guiNode(gui, m_traits.rootName))
        addChild(root);
}

void MenuPage::unloadGui()
{
    if (!gui.loaded)
        return;
    // The listener is the "text" layout of this GUI, so the queue must let go of it before the GUI
    // is unloaded.
    if (m_voiceLines) {
        m_voiceLines->clear();
        m_voiceLines->listener = nullptr;
    }
    // The root is found through the GUI, so it is detached before the unload. The plain lookup is
    // used here, so a missing root is not logged.
    if (KaLayout* root = dynamic_cast<KaLayout*>(gui.layout(m_traits.rootName)))
        removeChild(root);
    gui.unload();
}

void MenuPage::beginEnter()
{
    switch (m_traits.enterFlag) {
    case MenuPageTraits::StoreThenClear:
        // Entered again while shown, the flag found then is already the
        // page's own clear one.
        if (!visible())
            savedWarpInteraction = m_context.inGame();
        m_context.setInGame(false);
        break;
    case MenuPageTraits::Clear:
        m_context.setInGame(false);
        break;
    case MenuPageTraits::LeaveAlone:
        break;
    }
    if (m_traits.leaveEnding == MenuPageTraits::ReopenBar)
        enteredFromMenu = true;
}

void MenuPage::enter()
{
    // beginEnter has to run before the page is shown: it tells a first entry from a repeated one
    // by visible(), and after setVisible(true) it would not store the flag.
    beginEnter();
    setVisible(true);
    showRestingText();
}

void MenuPage::leave()
{
    // A second leave must not run the ending again, which could set the in-game flag while another
    // page covers the panorama.
    if (!visible())
        return;
    setVisible(false);
    endLeave();
}

void MenuPage::endLeave()
{
    MenuPageTraits::LeaveEnding ending = m_traits.leaveEnding;
    if (ending == MenuPageTraits::ReopenBar) {
        // All four conditions are needed to go back to the bar. In that case the in-game flag is
        // left as it is; otherwise the book ends by its own bookEnding.
        if (menuBar && menuBar->visible() && enteredFromMenu && openMenuBar) {
            openMenuBar();
            return;
        }
        ending = m_traits.bookEnding;
    }
    switch (ending) {
    case MenuPageTraits::RestoreStored:
        m_context.setInGame(savedWarpInteraction);
        break;
    case MenuPageTraits::Set:
        m_context.setInGame(true);
        break;
    case MenuPageTraits::Unchanged:
    // Reached when bookEnding is itself ReopenBar; the flag then stays as it is.
    case MenuPageTraits::ReopenBar:
        break;
    }
}

void MenuPage::updateTutorialLocks()
{
    if (!gui.loaded)
        return;
    const KaButtonLayout::State state =
        m_context.currentTutorialId().isEmpty() ? KaButtonLayout::Up : KaButtonLayout::Disabled;
    for (unsigned int i = 0; i < m_traits.lockCount; ++i) {
        const LockedButton& locked = m_traits.lockList[i];
        // An optional button goes through the plain lookup, so its absence leaves no log line.
        if (locked.optional) {
            if (KaButtonLayout* button = gui.buttonLayout(locked.name))
                button->setState(state);
        } else {
            guiSetState(gui, locked.name, state);
        }
    }
}

void MenuPage::unlockButtons(const KaString& names)
{
    if (!m_traits.unlocks || !gui.loaded)
        return;
    const KaArray<KaString> list = names.split("+");
    for (unsigned int i = 0; i < list.size(); ++i)
        if (KaButtonLayout* button = gui.buttonLayout(list[i]))
            button->setState(KaButtonLayout::Up);
}

KaString MenuPage::localText(const KaString& id)
{
    return localisedText(m_context.locFile(), id, m_traits.nodeName);
}

// With the ids "a+b+c", a missing b gives "A<br/>C", while a missing a gives "<br/>B<br/>C".
// Unlike localText, a miss is logged on each call, and only for pages with a missingTextTag.
KaString MenuPage::joinTexts(const KaString& ids)
{
    const KaArray<KaString> list = ids.split("+");
    KaString joined;
    for (unsigned int i = 0; i < list.size(); ++i) {
        const KaString* text = m_context.locFile().text(list[i]);
        if (!text) {
            if (m_traits.missingTextTag)
                KaLog("%s: text with id \"%s\" doesn't exist\n", m_traits.missingTextTag, list[i].c_str());
            continue;
        }
        // The separator goes by the place in the list, not by the texts
        // found before.
        if (i > 0)
            joined.append("<br/>");
        joined.append(*text);
    }
    return joined;
}

KaString MenuPage::formatText(const KaString& text)
{
    if (!m_traits.textFormatKey)
        return KaString();
    return KaFillFormat(guiString(gui, m_traits.textFormatKey), text);
}

void MenuPage::setBasicText(KaString ids)
{
    if (!m_traits.textFormatKey || !gui.loaded || !visible())
        return;
    // If no id has a text, the format is still filled with an empty string and replaces what
    // "text" showed.
    const KaString text = formatText(joinTexts(ids));
    if (KaITextLayout* layout = gui.textLayout("text"))
        layout->setText(text);
}

void MenuPage::showRestingText()
{
    if (!m_traits.textFormatKey || !gui.loaded)
        return;
    KaITextLayout* layout = gui.textLayout("text");
    if (!layout)
        return;
    layout->setText(formatText(localText(guiString(gui, "defaultText"))));
}

void MenuPage::connectVoiceLines(PuzzleNotify& queue)
{
    m_voiceLines = &queue;
    // The handler is virtual, so a page that overrides onNotifyFinished gets the call itself.
    m_voiceLineEnds.add(queue.onLineFinished, this, &MenuPage::onNotifyFinished, 0.0f);
}

void MenuPage::resetVoiceLines()
{
    // Looks "text" up anew, because each load of the GUI makes its own layouts.
    if (m_voiceLines)
        m_voiceLines->reset(gui.textLayout("text"));
}

void MenuPage::disconnectVoiceLines()
{
    // The queue belongs to the derived page and is destroyed before this base class, so the page
    // has to call this itself. Clearing the pointer makes a second call do nothing and keeps a
    // later unloadGui off the queue.
    if (!m_voiceLines)
        return;
    m_voiceLines->clear();
    m_voiceLineEnds.clear();
    m_voiceLines = nullptr;
}

bool MenuPage::onNotifyFinished(KaString)
{
    showRestingText();
    return false;
}

KaArray<Highlight> textHighlights(const KaVector3f32& centre, const KaVector3f32& size)
{
    const float x = centre.x;
    const float y = centre.y;
    const float w = size.x;
    const float h = size.y;
    // The offsets are fractions of the text's size. For a centre of (500, 400) and a size of 900
    // by 315 the points are (100, 526), (400, 310) and (900, 540).
    const Highlight highlights[] = {
        {"text1", KaVector3f32(x - 4.0f * w / 9.0f, y + 2.0f * h / 5.0f, 0.0f)},
        {"text2", KaVector3f32(x - w / 9.0f, y - 2.0f * h / 7.0f, 0.0f)},
        {"text3", KaVector3f32(x + 4.0f * w / 9.0f, y + 4.0f * h / 9.0f, 0.0f)},
    };
    KaArray<Highlight> places;
    for (const Highlight& highlight : highlights)
        places.pushBack(highlight);
    return places;
}

KaArray<Highlight> MenuPage::textParticlePlaces()
{
    if (!m_traits.highlights || !gui.loaded || !visible())
        return KaArray<Highlight>();
    KaITextLayout* text = gui.textLayout("text");
    if (!text)
        return KaArray<Highlight>();
    // The text's centre in screen terms.
    const KaVector3f32 page = size();
    const KaVector3f32 position = text->worldPosition();
    // World positions count from the middle of the page with y upwards, screen points from a
    // corner with y downwards. On a page of 1024 by 768, a text at (0, 100) lands at (512, 284).
    return textHighlights(KaVector3f32(position.x + page.x / 2.0f, page.y / 2.0f - position.y, 0.0f), text->size());
}

KaArray<Highlight> layoutHighlights(const KaLuaGUI& gui, KaI3DObject2& owner, const KaString& names)
{
    KaArray<Highlight> places;
    const KaArray<KaString> list = names.split("+");
    const KaVector3f32 extent = owner.size();
    for (unsigned int i = 0; i < list.size(); ++i) {
        KaILayout* layout = gui.layout(list[i]);
        if (!layout)
            continue;
        // A layout that is no button gives its own height.
        KaButtonLayout* button = gui.buttonLayout(list[i]);
        const float worldY = button ? button->worldPosition().y : layout->worldPosition().y;
        KaString name;
        // The number is the place in the list, so skipped names leave gaps: if the second of three
        // names is unknown, the result holds "part0" and "part2".
        name.format("part%u", i);
        places.pushBack(Highlight{
            name, KaVector3f32(layout->worldPosition().x + extent.x / 2.0f, extent.y / 2.0f - worldY, 0.0f)});
    }
    return places;
}

void startHighlights(ParticleEffect& particles, const KaArray<Highlight>& highlights)
{
    for (unsigned int i = 0; i < highlights.size(); ++i)
        particles.addParticleList("faisceau-16x16", highlights[i].name, highlights[i].point, 50u, 500u);
}

KaArray<Highlight> MenuPage::tutorialParticlePlaces(const KaString& names)
{
    if (!m_traits.highlights || !gui.loaded || !visible())
        return KaArray<Highlight>();
    return layoutHighlights(gui, *this, names);
}

void MenuPage::showTextParticles()
{
    startHighlights(particles, textParticlePlaces());
}

void MenuPage::showTutorialParticles(const KaString& names)
{
    startHighlights(particles, tutorialParticlePlaces(names));
}

void sendTutorialEvent(GameContext& context, const char* prefix, const char* event)
{
    if (context.currentTutorialId().isEmpty())
        return;
    KaString argument(prefix);
    argument.append("-");
    argument.append(event);
    context.warpScript().execute("OnTutorialEvent", KaVariant(argument));
}

void MenuPage::tutorialEvent(const char* event)
{
    // Pages without a prefix stop here, so sendTutorialEvent is not given a null one to build its
    // argument from.
    if (m_traits.eventPrefix)
        sendTutorialEvent(m_context, m_traits.eventPrefix, event);
}
