-- The gallery's painting: the picture on the left, front or back, the tools
-- and the turn-over button on the right above the list of clues, the hint
-- line below. The painting is 400 x 300 on screen (a 4:3 picture of
-- 256 x 192) and twice that under the magnifier; every spot is a zone at
-- its share of the picture, the same on the picture and in the enlarged one.
local dir = "Puzzles/PuzzleTurner/"
local font = "Common/Fonts/DejaVuSans.ttf"

-- The list, one clue to a line: a title, then "front"/"back" and the id.
clue0 = "title:painting.clues"
clue1 = "front:1138"
clue2 = "front:1139"
clue3 = "front:1150"
clue4 = "back:1152"
textFormat = "<color r=\"50\" g=\"35\" b=\"20\"/><font file=\"" .. font .. "\" size=\"18\"/>%s"
helpTextFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\"" .. font ..
    "\" size=\"20\"/>%s"
help0 = "painting.help0"
help1 = "painting.help1"
help2 = "painting.help2"
victory = "painting.victory"
soundFound = "Sounds/SFX/found.ogg"
tableau = dir .. "frontBig.png"
tableauCadre = dir .. "frontFramedBig.png"
envers = dir .. "backBig.png"
enversCadre = dir .. "backFramedBig.png"
skipDelay = "30"

-- A zone of the picture, its centre and size in the picture's pixels.
local function zone(name, x, y, w, h)
    return KaButtonLayout{name = name, sizeType = Percent, size = {w / 256, h / 192}, positionType = Percent,
        position = {x / 256, y / 192}}
end

local function picture(name, image, x, y, w, h, visible)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {w / 256, h / 192},
        positionType = Percent, position = {x / 256, y / 192}, visible = visible}
end

local function whole(name, image)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {1, 1}, positionType = Percent,
        position = {0.5, 0.5}}
end

-- The fields of a constructor with its children: every further argument is
-- a widget or a list of widgets.
local function with(fields, ...)
    for _, item in ipairs({...}) do
        if type(item) == "table" then
            for _, widget in ipairs(item) do
                fields[#fields + 1] = widget
            end
        else
            fields[#fields + 1] = item
        end
    end
    return fields
end

local nailSpots = {{8, 8}, {248, 8}, {8, 184}, {248, 184}}

local function nailSprites(suffix, image, visible)
    local list = {}
    for i = 0, 3 do
        local s = nailSpots[i + 1]
        list[#list + 1] = picture("nail" .. i .. suffix, image, s[1], s[2], 12, 12, visible)
    end
    return list
end

local function nailButtons()
    local list = {}
    for i = 0, 3 do
        local s = nailSpots[i + 1]
        list[#list + 1] = zone("nail" .. i, s[1], s[2], 16, 16)
    end
    return list
end

-- The magnifier over one side: its window follows the pointer over the
-- side, the enlarged picture moves inside it.
local function magnifier(side, upper, bigChildren)
    return KaLayout{name = side .. "Resize", sizeType = Percent, size = {1, 1},
        KaClipLayout{name = "zoomLayout" .. upper, sizeType = Pixel, size = {180, 180}, positionType = Percent,
            position = {0.5, 0.5}, visible = false,
            KaLayout{name = side .. "Big", sizeType = Pixel, size = {800, 600}, positionType = Percent,
                position = {0.5, 0.5}, anchor = {0, 0, 0.5},
                KaSpriteLayout{name = "painting" .. upper .. "Big", sizeType = Percent, size = {1, 1},
                    positionType = Percent, position = {0.5, 0.5}},
                bigChildren},
            KaSpriteLayout{name = side == "front" and "loupeFront" or "loupeBack", image = dir .. "ring.png",
                sizeType = Percent, size = {1, 1}, positionType = Percent, position = {0.5, 0.5}}}}
end

local function frontSide()
    return KaButtonLayout(with({name = "Front", sizeType = Pixel, size = {400, 300}, positionType = Percent,
        position = {0.36, 0.47}},
        whole("paintingFront", dir .. "front.png"),
        whole("paintingFrontCadre", dir .. "frame.png"),
        nailSprites("On", dir .. "nailIn.png", true),
        nailSprites("Off", dir .. "nailOut.png", false),
        zone("ligneBlancheVerticale", 40, 95, 10, 150),
        zone("dechirureL", 204, 42, 24, 28),
        zone("femmeProfil", 82, 100, 34, 64),
        zone("hommePantalonOrange", 150, 96, 22, 60),
        zone("tonneau", 110, 152, 30, 26),
        zone("esquisseBateau", 206, 144, 44, 36),
        zone("lanterne", 9, 95, 12, 18),
        zone("clouRecent", 128, 6, 12, 12),
        zone("clouManquant", 248, 96, 12, 12),
        zone("buttonCacheFront", 216, 166, 44, 16),
        nailButtons(),
        magnifier("front", "Front",
            KaLayout(with({name = "buttonsFrontBig", sizeType = Percent, size = {1, 1}, positionType = Percent,
                position = {0.5, 0.5}},
                nailSprites("BigOn", dir .. "nailIn.png", true),
                nailSprites("BigOff", dir .. "nailOut.png", false),
                zone("ligneBlancheVerticaleBig", 40, 95, 10, 150),
                zone("dechirureLBig", 204, 42, 24, 28),
                zone("femmeProfilBig", 82, 100, 34, 64),
                zone("hommePantalonOrangeBig", 150, 96, 22, 60),
                zone("tonneauBig", 110, 152, 30, 26),
                zone("esquisseBateauBig", 206, 144, 44, 36),
                zone("lanterneBig", 9, 95, 12, 18),
                zone("clouRecentBig", 128, 6, 12, 12),
                zone("clouManquantBig", 248, 96, 12, 12),
                zone("microDechirureBig", 62, 38, 8, 8),
                zone("tacheClaireBig", 128, 184, 12, 12),
                zone("microEclaboussureBig", 174, 60, 8, 8)))),
        KaLayout{name = "frontBigFake", sizeType = Pixel, size = {800, 600}, visible = false}))
end

local function backSide()
    return KaButtonLayout{name = "Back", sizeType = Pixel, size = {400, 300}, positionType = Percent,
        position = {0.36, 0.47}, visible = false,
        whole("paintingBack", dir .. "back.png"),
        whole("paintingBackCadre", dir .. "frame.png"),
        KaButtonLayout{name = "fusain", sizeType = Percent, size = {48 / 256, 32 / 192}, positionType = Percent,
            position = {190 / 256, 50 / 192},
            upLayout = whole("fusainUp", dir .. "charcoal.png")},
        zone("buttonCacheBack", 65, 145, 70, 30),
        magnifier("back", "Back",
            KaLayout{name = "buttonsBackBig", sizeType = Percent, size = {1, 1}, positionType = Percent,
                position = {0.5, 0.5},
                picture("paintingBackFusainBig", dir .. "charcoalBig.png", 190, 50, 48, 32, true)}),
        KaLayout{name = "backBigFake", sizeType = Pixel, size = {800, 600}, visible = false}}
end

local function tool(name, image, y)
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.72 + y, 0.2},
        KaSpriteLayout{name = name .. "Up", image = dir .. image .. "Up.png", sizeType = Percent, size = {1, 1}},
        KaSpriteLayout{name = name .. "On", image = dir .. image .. "On.png", sizeType = Percent, size = {1, 1},
            visible = false}}
end

KaButtonLayout{
    name = "PuzzleTurner", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "turnerBackground", image = dir .. "background.png", sizeType = Percent, size = {1, 1}},
    frontSide(),
    backSide(),
    tool("Loupe", "loupe", 0),
    tool("Scalpel", "scalpel", 0.075),
    tool("Coton", "coton", 0.15),
    KaButtonLayout{name = "Retourner", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.72 + 0.225, 0.2},
        KaSpriteLayout{name = "RetournerUp", image = dir .. "turn.png", sizeType = Percent, size = {1, 1}}},
    -- Inside the screen's border, whatever the window's width.
    KaSpriteLayout{name = "clueListPaper", image = dir .. "list.png", sizeType = Percent, size = {0.3, 0.5},
        positionType = Percent, position = {0.82, 0.5}},
    -- The lines one under another at one left edge: the room to spare goes
    -- between them, none across.
    KaListLayout{name = "clueListContent", sizeType = Percent, size = {0.28, 0.44}, positionType = Percent,
        position = {0.82, 0.5}, direction = {0, 1, 0}, minimumMargin = {0, 0, 0}, maximumMargin = {0, 1, 0}},
    KaTextLayout{name = "text", sizeType = Percent, size = {0.5, 0.08}, positionType = Percent,
        position = {0.45, 0.93}},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.08, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = dir .. "quit.png", sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = dir .. "quit.png", sizeType = Percent,
            size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "quitOff", image = dir .. "quit.png", sizeType = Percent,
            size = {1, 1}, color = {120, 120, 120, 160}}},
}
