/*
 * Runs queued notifications through a chain of three GUI colour animations. A push adds to the
 * queue and calls showNext, which fills the text and icon of one area, shows that area and starts
 * the fade-in. Each animation's finished handler then plays the next one, and the last handler
 * hides the areas and calls showNext again, so the queue drains itself. No field records which
 * notification is on screen: the handlers find it by looking for the visible area. Load has to
 * connect the handlers before the chain can run.
 */
#include "Notify.h"

#include <cstring>
#include <string>

#include "InventoryMenu.h"
#include "base/GameContext.h"
#include "base/GameFormat.h"
#include "base/GuiLookup.h"
#include "core/LocFile.h"
#include "foundation/KaLog.h"
#include "media/KaFormat.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

// The endings Left, Right and Score are the values of NotifyData::area: showNext and fill append
// them to "notify", "sprite", "text" and "objectSprite" to find the layouts. kFrames must keep the
// order of kAreas, since shownFrame uses one index for both.
const char* const kAreas[] = {"notifyLeft", "notifyRight", "notifyScore"};
const char* const kFrames[] = {"spriteLeft", "spriteRight", "spriteScore"};
// In playing order; Load pairs each name with the handler at the same index.
const char* const kFades[] = {"fadeIn", "visible", "fadeOut"};

} // namespace

Notify::Notify(GameContext& context) : menu(nullptr), m_context(context)
{
}

Notify::~Notify()
{
}

void Notify::Load()
{
    gui.load("GUI/Notify.lua");
    for (const char* name : kAreas) {
        KaLayout* area = guiNode(gui, name);
        if (!area)
            continue;
        m_context.orientationLayout().addChildBefore(area, &m_context.rotationAnim());
        // Hidden from the start, because shownFrame takes a visible area for the one in use.
        area->setVisible(false);
    }
    bool (Notify::*const handlers[])() = {&Notify::onFadeInFinished, &Notify::onVisibleFinished,
                                          &Notify::onFadeOutFinished};
    for (int i = 0; i < 3; ++i)
        if (KaLuaGUI::ColorAnimation* fade = guiColorAnimation(gui, kFades[i]))
            fade->onFinished.add(this, handlers[i], 0.0f);
}

KaArray<KaLayout*> Notify::areas() const
{
    KaArray<KaLayout*> found;
    for (const char* name : kAreas)
        if (KaLayout* area = gui.loaded ? guiNode(gui, name) : nullptr)
            found.pushBack(area);
    return found;
}

void Notify::unload()
{
    gui.unload();
}

void Notify::push(const KaString& id, const KaString& kind)
{
    NotifyData data;
    data.id = id;
    data.kind = kind;
    if (kind == "inventory" || kind == "firstAidKit")
        data.area = "Right";
    else if (kind == "trophy" || kind == "diary")
        data.area = "Left";
    else if (kind == "score")
        data.area = "Score";
    queueUp(data);
}

void Notify::pushDiaryText(const KaString& text)
{
    NotifyData data;
    data.id = text;
    data.kind = "diary";
    data.area = "Left";
    // An empty text is not literal, so fill goes on to look up the GUI's "diaryText" id instead of
    // showing a blank line.
    data.literal = !text.isEmpty();
    queueUp(data);
}

void Notify::queueUp(const NotifyData& data)
{
    queue.pushBack(data);
    // Without its GUI nothing can show: the notification waits for the
    // next push after a load.
    if (gui.loaded)
        showNext();
}

bool Notify::isShowing() const
{
    // The stay on screen is an animation too, so a notification counts as showing from its fade-in
    // to the end of its fade-out.
    for (const char* name : kFades) {
        const KaLuaGUI::ColorAnimation* fade = gui.colorLinearAnimation(name);
        if (fade && !fade->timer.stopped)
            return true;
    }
    return false;
}

void Notify::showNext()
{
    // A push during a fade stops here; its entry stays queued until onFadeOutFinished calls again.
    if (isShowing())
        return;
    // Also reached when the last fade-out ends, which is how the signal comes after the final
    // notification has gone.
    if (queue.size() == 0) {
        onQueueEmptied.call();
        return;
    }
    const NotifyData data = queue[0];
    fill(data);
    KaSpriteLayout* frame = guiSprite(gui, "sprite" + data.area);
    // The kind doubles as the name of the GUI string that holds the frame's picture path.
    if (frame)
        frame->load(KaPath(guiString(gui, data.kind)));
    if (KaILayout* area = guiLayout(gui, "notify" + data.area))
        area->setVisible(true);
    queue.remove(0);
    play("fadeIn", frame);
}

void Notify::fill(const NotifyData& data)
{
    KaString text;
    KaString icon;
    const KaString format = data.kind == "score" ? KaString() : guiString(gui, "textFormat");
    if (data.kind == "inventory") {
        text = KaFillFormat(format, menu ? menu->inventory.objectName(data.id) : KaString());
        icon = "Inventory/Objects/" + data.id + ".png";
    } else if (data.kind == "firstAidKit") {
        text = KaFillFormat(format, menu ? menu->firstAidKit.objectName(data.id) : KaString());
        icon = "FirstAidKit/Objects/" + data.id + ".png";
    } else if (data.kind == "trophy") {
        // Without a menu or a matching trophy, both text and icon stay empty.
        if (const TrophyData* trophy = menu ? menu->trophiesBrowser.trophyData(data.id) : nullptr) {
            text = KaFillFormat(format, trophy->name);
            icon = "TrophiesBrowser/Trophies/" + trophy->image + "_success.png";
        }
    } else if (data.kind == "diary") {
        if (data.literal) {
            text = KaFillFormat(format, data.id);
        } else {
            const KaString id = data.id.isEmpty() ? guiString(gui, "diaryText") : data.id;
            text = KaFillFormat(format, localText(id));
        }
        icon = "InventoryMenu/i_ongletcarnet10001.png";
    } else if (data.kind == "score") {
        // The id is the score change as text: "-5" goes into the negative format as it is, while
        // "5" becomes "+5" in the positive one.
        if (std::strchr(data.id.c_str(), '-'))
            text = KaFillFormat(guiString(gui, "negativeScoreTextFormat"), data.id);
        else
            text = KaFillFormat(guiString(gui, "positiveScoreTextFormat"), "+" + data.id);
    }
    // A score has no icon, so its sprite is left alone; the text below is set even when empty,
    // which clears the previous notification's words.
    if (!icon.isEmpty())
        if (KaSpriteLayout* sprite = guiSprite(gui, "objectSprite" + data.area))
            sprite->load(KaPath(icon));
    if (KaITextLayout* layout = guiText(gui, "text" + data.area))
        layout->setText(text);
}

KaString Notify::localText(const KaString& id)
{
    return localisedText(m_context.locFile(), id, "Notify");
}

KaSpriteLayout* Notify::shownFrame() const
{
    for (int i = 0; i < 3; ++i) {
        KaILayout* area = gui.layout(kAreas[i]);
        if (area && area->visible())
            return gui.spriteLayout(kFrames[i]);
    }
    return nullptr;
}

void Notify::play(const char* fade, KaSpriteLayout* target)
{
    KaLuaGUI::ColorAnimation* animation = guiColorAnimation(gui, fade);
    if (!animation)
        return;
    // With a null target the animation keeps the one it already has.
    if (target)
        animation->target = target;
    animation->play();
}

bool Notify::onFadeInFinished()
{
    play("visible", shownFrame());
    return false;
}

bool Notify::onVisibleFinished()
{
    play("fadeOut", shownFrame());
    return false;
}

bool Notify::onFadeOutFinished()
{
    // Hiding comes before showNext: the other way round, the area just shown for the next
    // notification would be hidden at once.
    for (const char* name : kAreas)
        if (KaILayout* area = gui.layout(name))
            area->setVisible(false);
    showNext();
    return false;
}
