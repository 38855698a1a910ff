-- The game options page: four painted boxes, each with its label, and the
-- way back to the options. A ticked "difficulty" box is the casual setting,
-- a ticked "inverseLook" box the standard mouse look.
dofile("GUI/MenuStyle.lua")

musicPath = "Sounds/Music/menu.ogg"

-- A box with its six looks and its label to the right of it, on a row of
-- their own.
local function optionBox(name, key, y)
    local function look(state, file)
        return KaSpriteLayout{name = name .. state, image = "2D/Menus/Options/" .. file .. ".png",
            sizeType = Percent, size = {1, 1}}
    end
    return KaLayout{
        name = name .. "Row", sizeType = Percent, size = {1, 0.0625}, positionType = Percent, position = {0.5, y},
        KaCheckboxLayout{
            name = name, sizeType = Percent, size = {0.047, 1}, positionType = Percent, position = {0.3, 0.5},
            activeLayout = look("Ticked", "box_on"),
            unactiveLayout = look("Clear", "box_off"),
            activeDisabledLayout = look("TickedDisabled", "box_on_disabled"),
            unactiveDisabledLayout = look("ClearDisabled", "box_off_disabled"),
            activeRollOverLayout = look("TickedOver", "box_on_over"),
            unactiveRollOverLayout = look("ClearOver", "box_off_over"),
        },
        menuText(name .. "Label", menuLeftLabel(key, 24), 0.4, 1, 0.55, 0.62, 410),
    }
end

menuPage("optionsGame", "options.general",
    optionBox("difficulty", "options.difficulty", 0.32),
    optionBox("subtitles", "options.subtitles", 0.42),
    optionBox("permanentHelp", "options.permanentHelp", 0.52),
    optionBox("inverseLook", "options.inverseLook", 0.62),
    menuButton("quitButton", "menu.back", 0.5, 0.8))
