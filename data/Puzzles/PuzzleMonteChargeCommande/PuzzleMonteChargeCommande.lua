-- The freight lift's control panel, under the machinery's trap door: six
-- fuses rest in the tray below; each goes into the socket of its number.
-- On a pointer platform a fuse is dragged into a socket (a drop elsewhere
-- sends it back to the tray); on another, a fuse is tapped, then a socket,
-- another fuse or the tray. With the generator running, the full panel
-- lights its lamp and powers the lift 2 s later.
correspondance = "2:4:0:5:1:3"
tile0 = "Puzzles/PuzzleMonteChargeCommande/fuse0.png"
tile1 = "Puzzles/PuzzleMonteChargeCommande/fuse1.png"
tile2 = "Puzzles/PuzzleMonteChargeCommande/fuse2.png"
tile3 = "Puzzles/PuzzleMonteChargeCommande/fuse3.png"
tile4 = "Puzzles/PuzzleMonteChargeCommande/fuse4.png"
tile5 = "Puzzles/PuzzleMonteChargeCommande/fuse5.png"
selected = "Puzzles/PuzzleMonteChargeCommande/selected.png"
soundClick = "Puzzles/PuzzleMonteChargeCommande/click.ogg"
skipDelay = "30"

-- The sockets' positions are their top-left corners, as shares of the
-- panel; the tray's places are centres. Tray place i shows the fuse that
-- rests there (the id in "correspondance" at i).
local ids = {2, 4, 0, 5, 1, 3}

local function socketFrame(k)
    return KaSpriteLayout{name = "socket" .. k, image = "Puzzles/PuzzleMonteChargeCommande/socket" .. k .. ".png",
        sizeType = Percent, size = {0.1, 0.1333}, anchor = {0, 0}, positionType = Percent,
        position = {0.15 + k * 0.12, 0.22}}
end

local function socket(k)
    return KaLayout{name = "tile" .. k, sizeType = Percent, size = {0.1, 0.1333}, anchor = {0, 0},
        positionType = Percent, position = {0.15 + k * 0.12, 0.22}}
end

local function home(i)
    return KaButtonLayout{name = "cartouchePos" .. i, sizeType = Percent, size = {0.1, 0.1333},
        positionType = Percent, position = {0.2 + i * 0.12, 0.72},
        KaSpriteLayout{name = "cartouchePos" .. i .. "Sprite",
            image = "Puzzles/PuzzleMonteChargeCommande/fuse" .. ids[i + 1] .. ".png", sizeType = Percent,
            size = {1, 1}}}
end

KaButtonLayout{
    name = "PuzzleMonteChargeCommande", sizeType = Percent, size = {1, 1}, ratio = 4 / 3, ratioMode = LetterBox,
    -- Dark beyond the box on a window of another shape, where the room and its
    -- markers would show.
    KaSpriteLayout{name = "letterbox", image = "2D/Dialogs/blackScreen.png", sizeType = Percent,
        size = {1.4, 1.4}},
    KaSpriteLayout{name = "background", image = "Puzzles/PuzzleMonteChargeCommande/panel.png",
        sizeType = Percent, size = {1, 1}, positionType = Percent, position = {0.5, 0.5},
        socketFrame(0), socketFrame(1), socketFrame(2), socketFrame(3), socketFrame(4), socketFrame(5),
        socket(0), socket(1), socket(2), socket(3), socket(4), socket(5)},
    KaSpriteLayout{name = "tray", image = "Puzzles/PuzzleMonteChargeCommande/tray.png", sizeType = Percent,
        size = {0.8, 0.2}, positionType = Percent, position = {0.5, 0.72}},
    home(0), home(1), home(2), home(3), home(4), home(5),
    -- The generator's lamp lit, with its label: over the panel's dark lamp
    -- and its "NO POWER", clear of the skip button's corner.
    KaSpriteLayout{name = "diodeInit", image = "Puzzles/PuzzleMonteChargeCommande/generatorLamp.png",
        sizeType = Percent, size = {0.3125, 0.1}, positionType = Percent, position = {0.1875, 0.1}},
    KaSpriteLayout{name = "diode", image = "Puzzles/PuzzleMonteChargeCommande/powerLamp.png",
        sizeType = Percent, size = {0.06, 0.08}, positionType = Percent, position = {0.5, 0.1}, visible = false},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.08, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = "Puzzles/PuzzleMonteChargeCommande/quit.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = "Puzzles/PuzzleMonteChargeCommande/quit.png",
            sizeType = Percent, size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "quitOff", image = "Puzzles/PuzzleMonteChargeCommande/quit.png",
            sizeType = Percent, size = {1, 1}, color = {110, 110, 110, 200}}},
}
