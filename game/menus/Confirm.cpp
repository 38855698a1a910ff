/*
 * Loads a yes/no pop-up from a script its owner names, brings it in front of the screens on
 * demand, and turns a validated button into a hide followed by the owner's signal.
 */
#include "Confirm.h"

#include "base/GuiLookup.h"
#include "foundation/KaPath.h"

Confirm::Confirm(GameContext& context) : m_context(context)
{
}

Confirm::~Confirm()
{
}

void Confirm::load(KaString path)
{
    gui.load(KaPath(path));
    // Named now rather than at the first answer asked for.
    guiButton(gui, "confirm");
    if (KaButtonLayout* yes = gui.buttonLayout("yes"))
        yes->onValidatedSignal.add(this, &Confirm::onYesButton, 0.0f);
    if (KaButtonLayout* no = gui.buttonLayout("no"))
        no->onValidatedSignal.add(this, &Confirm::onNoButton, 0.0f);
}

void Confirm::enter(bool show)
{
    KaButtonLayout* root = gui.buttonLayout("confirm");
    if (!root)
        return;
    if (show) {
        // Over the page and its background, whatever came in since.
        KaLayout& screens = m_context.orientationLayout();
        screens.removeChild(root);
        screens.addChildBefore(root, &m_context.rotationAnim());
    }
    root->setVisible(show);
}

void Confirm::leave()
{
    gui.unload();
}

bool Confirm::onYesButton()
{
    // Hidden before the signal goes out, so a listener that shows the pop-up again from its
    // handler is not undone by this hide.
    enter(false);
    onYes.call();
    return false;
}

bool Confirm::onNoButton()
{
    enter(false);
    onNo.call();
    return false;
}
