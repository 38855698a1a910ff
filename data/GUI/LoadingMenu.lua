-- The load-game page: the profile's saves as a strip of six slots that
-- slides one slot at a time, the focused slot's title under it, the two
-- arrows and the way back to the main menu.
dofile("GUI/MenuStyle.lua")

-- The strip is as wide as its window, 0.72 of the page: three slots of
-- 0.216 of the page, 0.24 apart, show whole, and the window ends in the
-- gaps before the next ones. The distance between two slots and a slide,
-- in shares of that width.
slideTranslation = 0.24 / 0.72

-- The slot buttons stand alone: the page hangs each into its place in the
-- strip, in the order of the time played in their saves.
local function slotButton(i)
    local function picture(state, file)
        return KaSpriteLayout{name = "slot" .. i .. state, image = "2D/Menus/Load/" .. file .. ".png",
            sizeType = Percent, size = {1, 1}}
    end
    return KaButtonLayout{name = tostring(i), sizeType = Percent, size = {1, 1},
        upLayout = picture("Up", "slot" .. i),
        downLayout = picture("Down", "slot_down"),
        disabledLayout = picture("Disabled", "slot_empty"),
        rollOverLayout = picture("Over", "slot_over")}
end
for i = 0, 5 do
    slotButton(i)
end

local function place(j)
    return KaLayout{name = "slot" .. j, sizeType = Percent, size = {0.216 / 0.72, 0.9}, positionType = Percent,
        position = {0.5 + slideTranslation * j, 0.5}}
end

local function arrow(name, file, x)
    local function picture(state)
        return KaSpriteLayout{name = name .. state, image = "2D/Menus/Load/" .. file .. ".png",
            sizeType = Percent, size = {1, 1}}
    end
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {x, 0.5}, upLayout = picture("Up"), downLayout = picture("Down"),
        rollOverLayout = picture("Over")}
end

menuPage("menu", "menu.loadGame",
    -- The strip shows through a window of three slots, the focused one in
    -- the middle.
    KaClipLayout{name = "slotsWindow", sizeType = Percent, size = {0.72, 0.42}, positionType = Percent,
        position = {0.5, 0.5},
        KaLayout{name = "slots", sizeType = Percent, size = {1, 1}, positionType = Percent,
            position = {0.5, 0.5},
            place(0), place(1), place(2), place(3), place(4), place(5)}},
    -- Over the strip: a press goes on to the slot beneath, a drag moves
    -- the strip.
    KaButtonLayout{name = "slideButton", sizeType = Percent, size = {0.8, 0.42}, positionType = Percent,
        position = {0.5, 0.5}},
    menuText("text", "", 0.6, 0.06, 0.5, 0.76),
    arrow("leftButton", "arrow_left", 0.06),
    arrow("rightButton", "arrow_right", 0.94),
    menuButton("quitButton", "menu.back", 0.5, 0.86))

-- A third of a second per slot.
KaLayoutPositionLinearAnimation{name = "slideAnimation", duration = 300, startValue = {0.5, 0.5},
    endValue = {0.5, 0.5}, curve = {0, 1}}
