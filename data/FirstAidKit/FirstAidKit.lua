-- The first-aid kit page: the medicines, the stack slot where new ones
-- arrive, one page of slots, and the zone where two of them are mixed and
-- tested. No "exit", as on the bag's page: the bar's buttons close it.
dofile("GUI/PageStyle.lua")

textFormat = pageTextFormat
defaultText = "page.firstAidKit.default"
-- The count over a stack of two medicines or more.
-- The lines of a test that is refused: their texts, and their voices
-- ("Sounds/Dialogs/" + the same name).
noUse = "page.firstAidKit.noUse"
deadly = "page.firstAidKit.deadly"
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

local function page(j)
    local layout = {name = "page" .. j, sizeType = Percent, size = {0.6, 0.2}, positionType = Percent,
        position = {0.5, 0.3}}
    for i = 0, 4 do
        layout[#layout + 1] = slot("page" .. j .. "Slot" .. i, 0.1 + 0.2 * i, 0.5, 0.17, 0.85)
    end
    return KaLayout(layout)
end

-- The sign of an empty combination slot while the other one is taken.
local function unknown(name, x)
    return KaLayout{name = name, sizeType = Percent, size = {0.07, 0.11}, positionType = Percent,
        position = {x, 0.55}, visible = false, picture(name .. "Picture", "Inventory/unknown.png")}
end

pageRoot("firstAidKit", "inventory.tab.firstAidKit", {
    stack("stackSlot", 0.1, 0.3, 0.1, 0.17),
    page(0),
    slot("avatar", 0.9, 0.3, 0.1, 0.17),
    -- At rest the whole zone is the one "mix" button.
    pageButton("combinationZone", "page.firstAidKit.mix", 0.3, 0.55, 0.3, 0.08),
    slot("combinationSlot0", 0.22, 0.55, 0.07, 0.11),
    slot("combinationSlot1", 0.38, 0.55, 0.07, 0.11),
    unknown("combinationUnknown0", 0.22),
    unknown("combinationUnknown1", 0.38),
    pageButton("combinationCancel", "page.inventory.cancel", 0.62, 0.55),
    pageButton("combinationTestFinished", "page.firstAidKit.test", 0.85, 0.55),
    KaSpriteLayout{name = "selectionSprite", image = "Inventory/selection.png", sizeType = Percent, size = {1.1, 1.1},
        visible = false},
})
