-- The in-game screen of the warp tests: every layer the game needs, none
-- drawing anything but the fade's picture.
illFadeSprite = "2D/illFade.png"

local function layer(name)
    return KaLayout{name = name, sizeType = Percent, size = {1, 1}}
end

KaLayout{
    name = "inGame", sizeType = Percent, size = {1, 1},
    KaButtonLayout{name = "warpLayout", sizeType = Percent, size = {1, 1}, clickPassThrough = true},
    layer("markersLayout"),
    layer("inGameSprites"),
    KaSpriteLayout{name = "currentObjectSprite", sizeType = Percent, size = {0.1, 0.1}},
    KaButtonLayout{name = "lockClicks", sizeType = Percent, size = {1, 1}, clickPassThrough = true},
    layer("puzzleLayout"),
    layer("puzzleWithInventoryAccessLayout"),
    layer("documentViewerWithInventoryAccess"),
    KaButtonLayout{name = "inventoryButton", sizeType = Percent, size = {0.1, 0.1}},
    KaButtonLayout{name = "helpButton", sizeType = Percent, size = {0.1, 0.1}},
    layer("dialogLayout"),
    layer("documentViewerWithoutInventoryAccess"),
    KaSpriteLayout{name = "fadeCapture", sizeType = Percent, size = {1, 1}, visible = false},
}
