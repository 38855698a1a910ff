-- The corner notifications: the bag and first-aid kit on the right,
-- trophies and the diary on the left, the score at the top.
dofile("GUI/MenuStyle.lua")

local function area(name, x, y)
    return KaLayout{name = name, sizeType = Percent, size = {0.3, 0.1}, positionType = Percent,
        position = {x, y}, visible = false,
        KaSpriteLayout{name = name .. "Back", image = "2D/Menus/button_up.png", sizeType = Percent,
            size = {1, 1}},
        menuText(name .. "Text", "", 0.9, 0.7, 0.5, 0.5, 280)}
end

area("notifyLeft", 0.17, 0.1)
area("notifyRight", 0.83, 0.1)
area("notifyScore", 0.5, 0.06)
