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
    .. heading("Libraries") .. "SDL2, OpenAL Soft, Lua, TinyXML, FreeType, zlib, libpng, libjpeg,<br/>"
    .. "Ogg, Vorbis and Theora<br/><br/>"
    .. heading("Thanks") .. "to everyone who played it to the end"

KaSpriteLayout{
    name = "menu", image = "2D/Menus/black.png", sizeType = Percent, size = {1, 1},
    KaTextLayout{name = "text", sizeType = Percent, size = {0.8, 0.9}, positionType = Percent,
        position = {0.5, 1}, anchor = {0.5, 0}, text = credits, wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 820},
    menuButton("quitButton2", "menu.back", 0.84, 0.92),
}

KaLayoutPositionLinearAnimation{name = "scrollTextPositionAnim", duration = 16000, startValue = {0.5, 1},
    endValue = {0.5, 0}, curve = {0, 1}}
KaLayoutAnchorLinearAnimation{name = "scrollTextAnchorAnim", duration = 16000, startValue = {0.5, 0},
    endValue = {0.5, 1}, curve = {0, 1}}
