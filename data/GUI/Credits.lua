-- The credits: the text rises from below the screen to above it while its
-- anchor goes from its top to its bottom, so that it starts and ends out of
-- sight whatever its height. The end of the rise ends the credits.
dofile("GUI/MenuStyle.lua")

musicPath = "Sounds/Music/menu.ogg"

local function heading(text)
    return "<font file=\"" .. menuFont .. "\" size=\"34\"/><color r=\"236\" g=\"196\" b=\"110\"/>" .. text
        .. "<br/><font file=\"" .. menuFont .. "\" size=\"24\"/><color r=\"250\" g=\"240\" b=\"220\"/>"
end

credits = "<section style=\"center\" />"
    .. heading("KaGame") .. "a demo adventure on its own engine<br/><br/>"
    .. heading("Engine and game") .. "the KaGame developers<br/><br/>"
    .. heading("Pictures, sounds and scenes") .. "made at build time by the project's own tools<br/><br/>"
    .. heading("Lettering") .. "the DejaVu fonts<br/><br/>"
    .. heading("Libraries") .. "SDL2, OpenAL Soft, Lua, TinyXML, FreeType,<br/>"
    .. "zlib, libpng, libjpeg, Ogg, Vorbis and Theora<br/><br/>"
    .. heading("Thanks") .. "to everyone who played it to the end"

KaSpriteLayout{
    name = "menu", image = "2D/Menus/black.png", sizeType = Percent, size = {1, 1},
    KaTextLayout{name = "text", sizeType = Percent, size = {0.6, 0.9}, positionType = Percent,
        position = {0.5, 1}, anchor = {0.5, 0}, text = credits, wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 614},
    -- In the corner, clear of the text.
    KaButtonLayout{
        name = "quitButton2", sizeType = Percent, size = {0.16, 0.0729}, positionType = Percent,
        position = {0.9, 0.94},
        upLayout = KaSpriteLayout{name = "quitButton2Up", image = "2D/Menus/button_up.png", sizeType = Percent,
            size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitButton2Down", image = "2D/Menus/button_down.png",
            sizeType = Percent, size = {1, 1}},
        rollOverLayout = KaSpriteLayout{name = "quitButton2Over", image = "2D/Menus/button_over.png",
            sizeType = Percent, size = {1, 1}},
        menuText("quitButton2Label", menuLabel("menu.back", 22), 1, 0.6, 0.5, 0.55, 164),
    },
}

KaLayoutPositionLinearAnimation{name = "scrollTextPositionAnim", duration = 16000, startValue = {0.5, 1},
    endValue = {0.5, 0}, curve = {0, 1}}
KaLayoutAnchorLinearAnimation{name = "scrollTextAnchorAnim", duration = 16000, startValue = {0.5, 0},
    endValue = {0.5, 1}, curve = {0, 1}}
