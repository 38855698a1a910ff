-- The in-game screen, over the panorama: the layers the game's screens are
-- put in, from the bottom up. "warpLayout" and "lockClicks" cover the
-- panorama and let clicks through until the game locks them.

-- Pulses over the screen when the heroine feels ill.
illFadeSprite = "2D/InGame/illFade.png"

local function layer(name)
    return KaLayout{name = name, sizeType = Percent, size = {1, 1}}
end

local function roundButton(name, image, size, x, y, visible)
    return KaButtonLayout{
        name = name, sizeType = Percent, size = {size / 1024, size / 768}, positionType = Percent,
        position = {x, y}, visible = visible,
        upLayout = KaSpriteLayout{name = name .. "Up", image = image, sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = image, sizeType = Percent, size = {1, 1},
            color = {200, 200, 200, 255}},
    }
end

KaLayout{
    name = "inGame", sizeType = Percent, size = {1, 1},
    KaButtonLayout{name = "warpLayout", sizeType = Percent, size = {1, 1}, clickPassThrough = true},
    layer("markersLayout"),
    layer("inGameSprites"),
    KaButtonLayout{name = "lockClicks", sizeType = Percent, size = {1, 1}, clickPassThrough = true},
    -- The bag's button stays over the screens that leave the bag open to
    -- the player; the other puzzles cover it and their widgets hear the
    -- pointer before it.
    layer("puzzleWithInventoryAccessLayout"),
    layer("documentViewerWithInventoryAccess"),
    roundButton("inventoryButton", "2D/InGame/inventoryButton.png", 96, 0.94, 0.92),
    -- The object taken in hand in the bag, beside the bag's button, out of
    -- the way of the view: square, 0.14 of the window's height, so that the
    -- name along its top (16 pixels of its 128) reads at 12 pixels and more.
    -- Over the screens that leave the bag open, as the button is: they may
    -- want the object in hand.
    KaSpriteLayout{name = "currentObjectSprite", sizeType = Percent, size = {0.105, 0.14}, ratio = 1,
        ratioMode = LetterBox, positionType = Percent, position = {0.83, 0.92}},
    roundButton("helpButton", "2D/InGame/helpButton.png", 64, 0.05, 0.93, false),
    layer("puzzleLayout"),
    layer("dialogLayout"),
    layer("documentViewerWithoutInventoryAccess"),
    KaSpriteLayout{name = "fadeCapture", sizeType = Percent, size = {1, 1}, visible = false},
}
