-- The audio options page: one row per sound channel ("sfxSprite",
-- "musicSprite", "dialogSprite", "videoSprite"), each with its name, a
-- minus button, a gauge of ten segments (lit "<channel>VolumeSprite<i>"
-- over its unlit "<channel>VolumeSprite<i>Off") and a plus button. The
-- voice and film channels play their test sound after each change.
dofile("GUI/MenuStyle.lua")

musicPath = "Sounds/Music/menu.ogg"
dialogTestPath = "Sounds/Options/dialogTest.ogg"
videoTestPath = "Sounds/Options/videoTest.ogg"

local segments = 10

local function stepButton(name, file, x)
    local function look(state, suffix)
        return KaSpriteLayout{name = name .. state, image = "2D/Menus/Options/" .. file .. suffix .. ".png",
            sizeType = Percent, size = {1, 1}}
    end
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.06, 0.7}, positionType = Percent,
        position = {x, 0.5}, upLayout = look("Up", "_up"), downLayout = look("Down", "_down"),
        rollOverLayout = look("Over", "_over")}
end

local function row(channel, key, y)
    local children = {
        name = channel .. "Sprite", image = "2D/Menus/Options/row.png", sizeType = Percent,
        size = {0.72, 0.085}, positionType = Percent, position = {0.5, y},
        menuText(channel .. "Label", menuLeftLabel(key, 22), 0.25, 0.6, 0.16, 0.56, 184),
        stepButton(channel .. "VolumeMinusButton", "minus", 0.34),
    }
    for i = 0, segments - 1 do
        local x = 0.4 + i * 0.046
        local stem = channel .. "VolumeSprite" .. i
        children[#children + 1] = KaSpriteLayout{name = stem .. "Off", image = "2D/Menus/Options/segment_off.png",
            sizeType = Percent, size = {0.036, 0.7}, positionType = Percent, position = {x, 0.5}}
        children[#children + 1] = KaSpriteLayout{name = stem, image = "2D/Menus/Options/segment_on.png",
            sizeType = Percent, size = {0.036, 0.7}, positionType = Percent, position = {x, 0.5}}
    end
    children[#children + 1] = stepButton(channel .. "VolumePlusButton", "plus", 0.9)
    return KaSpriteLayout(children)
end

menuPage("optionsAudio", "options.audio",
    row("sfx", "options.sfx", 0.32),
    row("music", "options.music", 0.43),
    row("dialog", "options.dialog", 0.54),
    row("video", "options.video", 0.65),
    menuButton("quitButton", "menu.back", 0.5, 0.8))
