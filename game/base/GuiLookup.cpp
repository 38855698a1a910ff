/*
 * Wraps the lookups of a Lua GUI so that a missing widget or value is logged instead of passing
 * unnoticed. The typed lookups hand the raw result to checked, which returns it unchanged or logs
 * the miss and gives null. The setters build on those lookups and do nothing on null, so a caller
 * needs no test of its own. The last two functions only build widget names.
 */
#include "GuiLookup.h"

#include <set>
#include <string>

#include "foundation/KaLog.h"

namespace {

// What was reported already: the script's path and the name.
std::set<std::pair<std::string, std::string>>& reported()
{
    // Built on first use and kept until the program ends, so loading a GUI again does not repeat
    // its messages.
    static std::set<std::pair<std::string, std::string>> names;
    return names;
}

template <class T>
T* checked(T* found, const KaLuaGUI& gui, const KaString& name, const char* kind)
{
    if (found)
        return found;
    const std::string script = gui.scriptPath().c_str();
    // The key leaves out the kind: a name missed as a layout and later as a button of the same
    // script is logged only the first time.
    if (reported().insert(std::make_pair(script, std::string(name.c_str()))).second)
        KaLog("[GUI] %s has no %s \"%s\"\n", script.c_str(), kind, name.c_str());
    return nullptr;
}

} // namespace

KaILayout* guiLayout(const KaLuaGUI& gui, const KaString& name)
{
    return checked(gui.layout(name), gui, name, "layout");
}

KaLayout* guiNode(const KaLuaGUI& gui, const KaString& name)
{
    // A layout that exists but is no KaLayout also gives null here, and that case is not logged,
    // since guiLayout did find it.
    return dynamic_cast<KaLayout*>(guiLayout(gui, name));
}

KaButtonLayout* guiButton(const KaLuaGUI& gui, const KaString& name)
{
    return checked(gui.buttonLayout(name), gui, name, "button");
}

KaSpriteLayout* guiSprite(const KaLuaGUI& gui, const KaString& name)
{
    return checked(gui.spriteLayout(name), gui, name, "sprite");
}

KaCheckboxLayout* guiCheckbox(const KaLuaGUI& gui, const KaString& name)
{
    return checked(gui.checkboxLayout(name), gui, name, "check box");
}

KaITextLayout* guiText(const KaLuaGUI& gui, const KaString& name)
{
    return checked(gui.textLayout(name), gui, name, "text layout");
}

KaLuaGUI::AnchorAnimation* guiAnchorAnimation(const KaLuaGUI& gui, const KaString& name)
{
    return checked(gui.layoutAnchorLinearAnimation(name), gui, name, "anchor animation");
}

KaLuaGUI::PositionAnimation* guiPositionAnimation(const KaLuaGUI& gui, const KaString& name)
{
    return checked(gui.layoutPositionLinearAnimation(name), gui, name, "position animation");
}

KaLuaGUI::RotationAnimation* guiRotationAnimation(const KaLuaGUI& gui, const KaString& name)
{
    return checked(gui.rotationLinearAnimation(name), gui, name, "rotation animation");
}

KaLuaGUI::ColorAnimation* guiColorAnimation(const KaLuaGUI& gui, const KaString& name)
{
    return checked(gui.colorLinearAnimation(name), gui, name, "colour animation");
}

KaString guiString(KaLuaGUI& gui, const KaString& name)
{
    const KaVariant value = gui.value(name);
    // The null pointer is passed only to reach the logging branch of checked; its result is not
    // needed.
    if (value.type() != KaVariant::String)
        checked(static_cast<const KaString*>(nullptr), gui, name, "text value");
    return value.toString();
}

void guiSetVisible(const KaLuaGUI& gui, const KaString& name, bool visible)
{
    if (KaILayout* layout = guiLayout(gui, name))
        layout->setVisible(visible);
}

void guiSetState(const KaLuaGUI& gui, const KaString& name, KaButtonLayout::State state)
{
    if (KaButtonLayout* button = guiButton(gui, name))
        button->setState(state);
}

KaString numberedName(const char* stem, int n)
{
    KaString name;
    name.format("%s%d", stem, n);
    return name;
}

KaString pageSlotName(int page, int slot)
{
    KaString name;
    name.format("page%dSlot%d", page, slot);
    return name;
}
