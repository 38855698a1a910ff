/*
 * Lays out one row of a medicine combination from a Lua GUI. The constructor copies the
 * combination's fields, loads the GUI, hangs its root under this layout and loads the pictures;
 * setCombination then sets the signs and the effect text on those same widgets. Both go through
 * shownCount, so a fourth name stays in the array but reaches no widget.
 */
#include "PosologyLine.h"

#include "base/GuiLookup.h"
#include "foundation/KaPath.h"
#include "media/KaFormat.h"
#include "ui/KaITextLayout.h"
#include "ui/KaSpriteLayout.h"

namespace {

KaString elementName(unsigned int index)
{
    KaString name;
    name.format("element%u", index);
    return name;
}

} // namespace

PosologyLine::PosologyLine(const Combination& combination)
    : names(combination.names), value(combination.value), posology(combination.posology)
{
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, userSize().z));
    setPositionType(Percent);
    setPosition(KaVector3f32(0.0f, 0.0f, 0.0f));
    setAnchor(KaVector3f32(0.0f, 0.0f, 0.0f));
    gui.load("Posology/PosologyLine.lua");
    if (KaLayout* root = guiNode(gui, "root"))
        addChild(root);
    for (unsigned int i = 0; i < shownCount(); ++i)
        if (KaSpriteLayout* picture = guiSprite(gui, elementName(i)))
            picture->load(KaPath(KaString("FirstAidKit/Objects/") + names[i] + ".png"));
}

PosologyLine::~PosologyLine()
{
    // The root is looked up and detached first, while the GUI still has it to give.
    if (KaLayout* root = dynamic_cast<KaLayout*>(gui.layout("root")))
        removeChild(root);
    gui.unload();
}

unsigned int PosologyLine::shownCount() const
{
    return names.size() < maxShown ? names.size() : maxShown;
}

void PosologyLine::setCombination()
{
    const unsigned int count = shownCount();
    guiSetVisible(gui, "plus0", count > 1);
    guiSetVisible(gui, "plus1", count > 2);
    if (KaSpriteLayout* equals = guiSprite(gui, "egal")) {
        // Without a medicine there is nothing to equal.
        KaSpriteLayout* last = count > 0 ? gui.spriteLayout(elementName(count - 1)) : nullptr;
        // With two names the sign moves under element1; a second call finds it there already and
        // leaves it alone.
        if (last && equals->parent() != static_cast<KaI3DObject2*>(last)) {
            if (KaI3DObject2* holder = equals->parent())
                holder->removeChild(equals);
            last->addChild(equals);
        }
        equals->setVisible(count > 0);
    }
    if (KaITextLayout* effect = guiText(gui, "effect")) {
        KaString number;
        number.format("%d", int(value));
        effect->setText(KaFillFormat(guiString(gui, "textFormat"), number));
    }
}
