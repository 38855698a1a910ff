-- The answer popup: up to four answers in a column, and a way out of the
-- dialog. The lock button holds it all and lets other clicks through.
dofile("GUI/MenuStyle.lua")
local function slot(n)
    return KaLayout{name = "answer" .. n, sizeType = Percent, size = {0.5, 0.07}, positionType = Percent,
        position = {0.5, 0.3 + n * 0.09}}
end

KaButtonLayout{
    name = "lockButton", sizeType = Percent, size = {1, 1}, clickPassThrough = true, visible = false,
    slot(0), slot(1), slot(2), slot(3),
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.156, 0.0625}, positionType = Percent,
        position = {0.5, 0.72},
        upLayout = KaSpriteLayout{name = "quitUp", image = "2D/Menus/skip.png", sizeType = Percent,
            size = {1, 1}},
        menuText("quitLabel", menuLabel("page.close", 20), 1, 0.6, 0.5, 0.55, 160)},
}
