#include "MainMenu.h"

#include "base/GameFonts.h"
#include "base/GuiLookup.h"

MainMenu::MainMenu(GameContext& context) : m_context(context)
{
}

MainMenu::~MainMenu()
{
}

void MainMenu::enter()
{
    gui.load("GUI/MainMenu.lua");
    if (KaLayout* menu = guiNode(gui, "menu"))
        m_context.orientationLayout().addChildBefore(menu, &m_context.rotationAnim());
    if (KaITextLayout* version = guiText(gui, "versionNumber")) {
        KaString text("<section style=\"left\" /><color r=\"255\" g=\"255\" b=\"255\"/>"
                      "<font file=\"" GAME_FONT_FILE "\" size=\"16\"/>");
        text.append(m_context.versionString());
        version->setText(text);
    }
}

void MainMenu::leave()
{
    gui.unload();
}
