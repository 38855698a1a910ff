-- The inventory page: the objects the heroine carries, two pages of five
-- slots with their diodes, the stack slot where new objects arrive, the
-- zone of three slots where they are combined and the heroine's portrait
-- they can be dropped on. It has no "exit": closed alone, the page would
-- leave the menu bar empty; the bar's own buttons close both.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.inventory.default"
-- The count over a stack of two objects or more, worded as a pile (a bare
-- number under the top object's name read as that many of it).
slotTextFormat = "<section style=\"right\"/><color r=\"255\" g=\"230\" b=\"120\"/><font file=\"" .. menuFont ..
    "\" size=\"14\"/>$(page.slot.pile) %s"

local function picture(name, image)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {1, 1}}
end

-- A slot: a framed button of that size and place.
local function slot(name, x, y, w, h)
    return KaButtonLayout{
        name = name, sizeType = Percent, size = {w, h}, positionType = Percent, position = {x, y},
        upLayout = picture(name .. "Up", "Inventory/slot.png"),
        downLayout = picture(name .. "Down", "Inventory/slotDown.png"),
        rollOverLayout = picture(name .. "Over", "Inventory/slotDown.png"),
    }
end

-- The stack slot: the same button drawn as the front of a pile, the cards
-- behind it standing out up and to the right.
local function pileCard(name, image)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {1.16, 1.16},
        positionType = Percent, position = {0.58, 0.42}}
end
local function stack(name, x, y, w, h)
    return KaButtonLayout{
        name = name, sizeType = Percent, size = {w, h}, positionType = Percent, position = {x, y},
        upLayout = pileCard(name .. "Up", "Inventory/stack.png"),
        downLayout = pileCard(name .. "Down", "Inventory/stackDown.png"),
        rollOverLayout = pileCard(name .. "Over", "Inventory/stackDown.png"),
    }
end

-- Page j: its five slots in a row.
local function page(j)
    local layout = {name = "page" .. j, sizeType = Percent, size = {0.6, 0.2}, positionType = Percent,
        position = {0.5, 0.3}}
    for i = 0, 4 do
        layout[#layout + 1] = slot("page" .. j .. "Slot" .. i, 0.1 + 0.2 * i, 0.5, 0.17, 0.85)
    end
    return KaLayout(layout)
end

local function diode(j, x)
    return KaButtonLayout{
        name = "diode" .. j, sizeType = Percent, size = {0.025, 0.033}, positionType = Percent,
        position = {x, 0.43},
        upLayout = picture("diode" .. j .. "Up", "Inventory/diodeOff.png"),
        disabledLayout = picture("diode" .. j .. "Disabled", "Inventory/diodeOn.png"),
    }
end

-- A sign of the combination zone, shown while a combination is under way.
local function sign(name, image, x, w, h)
    return KaLayout{name = name, sizeType = Percent, size = {w or 0.04, h or 0.05}, positionType = Percent,
        position = {x, 0.55}, visible = false, picture(name .. "Picture", image)}
end

pageRoot("inventory", "inventory.tab.inventory", {
    KaButtonLayout{name = "backgroundText", sizeType = Percent, size = {0.9, 0.16}, positionType = Percent,
        position = {0.5, 0.86}},
    stack("stackSlot", 0.1, 0.3, 0.1, 0.17),
    page(0),
    page(1),
    diode(0, 0.48),
    diode(1, 0.52),
    slot("avatar", 0.9, 0.3, 0.1, 0.17),
    KaSpriteLayout{name = "avatarSprite", image = "Inventory/heroine.png", sizeType = Percent, size = {0.08, 0.13}, positionType = Percent,
        position = {0.9, 0.3}},
    pageButton("previousPage", "page.previous", 0.15, 0.7),
    pageButton("nextPage", "page.next", 0.85, 0.7),
    pageButton("auto", "page.inventory.auto", 0.5, 0.7),
    -- The zone: three slots with a sign between each two, "=" and the
    -- cancel button; at rest the whole row is the one "combine" button,
    -- drawn over the empty slots so that its label shows whole.
    slot("combinationSlot0", 0.22, 0.55, 0.07, 0.11),
    sign("combinationPlus0", "Inventory/plus.png", 0.285),
    slot("combinationSlot1", 0.35, 0.55, 0.07, 0.11),
    sign("combinationPlus1", "Inventory/plus.png", 0.415),
    slot("combinationSlot2", 0.48, 0.55, 0.07, 0.11),
    sign("combinationEqual", "Inventory/equal.png", 0.55),
    sign("combinationUnknown0", "Inventory/unknown.png", 0.22, 0.07, 0.11),
    sign("combinationUnknown1", "Inventory/unknown.png", 0.35, 0.07, 0.11),
    sign("combinationUnknown2", "Inventory/unknown.png", 0.48, 0.07, 0.11),
    pageButton("combinationZone", "page.inventory.combine", 0.35, 0.55, 0.34, 0.12),
    pageButton("combinationCancel", "page.inventory.cancel", 0.72, 0.55),
    KaSpriteLayout{name = "selectionSprite", image = "Inventory/selection.png", sizeType = Percent, size = {1.1, 1.1},
        visible = false},
})
