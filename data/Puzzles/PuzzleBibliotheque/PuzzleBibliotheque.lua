-- The library's document on the reading-room desk: a ship's manifest with
-- a photographic slide held by four tapes. The tools on the right: the
-- magnifier, the scalpel, the cotton swab and the turn-over button (never
-- enabled here). Five characters hide among the manifest's lines (F, I, V,
-- 0 and, under the slide, 5) and the boat's name is written at its foot:
-- each is found with the magnifier, looking through the lens above the
-- pointer. The lens looks an eighth of the sheet's height above the
-- pointer, so every zone lies above the sheet's last eighth: the pointer
-- stays on the sheet to look at it. The "?" button asks for a hint, "quit" leaves.
dofile("GUI/MenuStyle.lua")

help0 = "library.help0"
help1 = "library.help1"
help2 = "library.help2"
help3 = "library.help3"
help4 = "library.help4"
help5 = "library.help5"
helpTextFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"18\"/>%s"
soundFound = "Sounds/SFX/library.found.ogg"
skipDelay = "30"

local folder = "Puzzles/PuzzleBibliotheque/"

-- Positions are centres, as shares of the parent, unless an anchor says
-- otherwise.
local function picture(name, image, w, h, x, y, visible)
    return KaSpriteLayout{name = name, image = folder .. image, sizeType = Percent, size = {w, h},
        positionType = Percent, position = {x, y}, visible = visible ~= false}
end

-- The slide's corners on the sheet, tape 0 first (top left, top right,
-- bottom left, bottom right).
local corners = {{0.36, 0.36}, {0.64, 0.36}, {0.36, 0.56}, {0.64, 0.56}}

local function tape(i)
    local c = corners[i + 1]
    return KaButtonLayout{name = "scotch" .. i, sizeType = Percent, size = {0.16, 0.05}, positionType = Percent,
        position = c,
        picture("scotch" .. i .. "On", "tape.png", 1, 1, 0.5, 0.5),
        picture("scotch" .. i .. "Off", "tapeCut.png", 1, 1, 0.5, 0.5, false)}
end

local function bigTape(i, suffix, image, visible)
    local c = corners[i + 1]
    return picture("scotch" .. i .. suffix, image, 0.16, 0.05, c[1], c[2], visible)
end

-- The character zones of the enlarged sheet: top-left corner and size as
-- shares of the sheet.
local function zone(name, x, y, w, h)
    return KaButtonLayout{name = name, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}, anchor = {0, 0}}
end

local function foundMark(name, x, y)
    return picture(name, "found.png", 0.1, 0.075, x, y, false)
end

local function tool(name, image, y)
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.08, 0.1067}, positionType = Percent,
        position = {0.88, y},
        picture(name .. "Up", image .. "Up.png", 1, 1, 0.5, 0.5),
        picture(name .. "On", image .. "On.png", 1, 1, 0.5, 0.5, false)}
end

local function roundButton(name, image, x, y)
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {x, y},
        upLayout = KaSpriteLayout{name = name .. "Up", image = folder .. image, sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = folder .. image, sizeType = Percent,
            size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = name .. "Off", image = folder .. image, sizeType = Percent,
            size = {1, 1}, color = {120, 120, 120, 160}}}
end

-- The enlarged sheet, three times the sheet, its top-left corner on the
-- point of the zoom window that its position gives.
local frontBig = KaLayout{
    name = "frontBig", sizeType = Percent, size = {9, 12}, positionType = Percent, position = {0.5, 0.5},
    anchor = {0, 0},
    picture("background", "paper.png", 1, 1, 0.5, 0.5),
    picture("paintingFrontBig", "documentBig.png", 1, 1, 0.5, 0.5),
    KaSpriteLayout{name = "diapoBigOn", image = folder .. "slide.png", sizeType = Percent, size = {0.3, 0.22},
        positionType = Percent, position = {0.5, 0.46}},
    bigTape(0, "BigOn", "tape.png"), bigTape(1, "BigOn", "tape.png"),
    bigTape(2, "BigOn", "tape.png"), bigTape(3, "BigOn", "tape.png"),
    bigTape(0, "BigOff", "tapeCut.png", false), bigTape(1, "BigOff", "tapeCut.png", false),
    bigTape(2, "BigOff", "tapeCut.png", false), bigTape(3, "BigOff", "tapeCut.png", false),
    KaLayout{name = "buttonsBig", sizeType = Percent, size = {1, 1}, positionType = Percent, position = {0.5, 0.5},
        zone("lettreF", 0.14, 0.19, 0.085, 0.075),
        zone("lettreI", 0.68, 0.27, 0.085, 0.075),
        zone("lettreV", 0.26, 0.59, 0.085, 0.075),
        zone("chiffre0", 0.74, 0.70, 0.085, 0.075),
        zone("chiffre5", 0.46, 0.42, 0.085, 0.075),
        zone("boatName", 0.09, 0.78, 0.33, 0.06)},
}

KaButtonLayout{
    name = "PuzzleBibliotheque", sizeType = Percent, size = {1, 1},
    picture("deskBackground", "desk.png", 1, 1, 0.5, 0.5),
    -- The sheet keeps its proportions (3 by 4) in any window.
    KaButtonLayout{
        name = "Front", sizeType = Percent, size = {0.6, 0.8}, ratio = 0.75, ratioMode = LetterBox,
        positionType = Percent, position = {0.45, 0.46}, clickPassThrough = true,
        picture("document", "document.png", 1, 1, 0.5, 0.5),
        foundMark("lettreFFound", 0.182, 0.227),
        foundMark("lettreIFound", 0.719, 0.305),
        foundMark("lettreVFound", 0.302, 0.625),
        foundMark("chiffre0Found", 0.781, 0.735),
        foundMark("chiffre5Found", 0.5, 0.453),
        KaButtonLayout{name = "diapo", sizeType = Percent, size = {0.3, 0.22}, positionType = Percent,
            position = {0.5, 0.46}, clickPassThrough = true,
            picture("diapoOn", "slide.png", 1, 1, 0.5, 0.5)},
        tape(0), tape(1), tape(2), tape(3),
        KaLayout{name = "frontBigFake", sizeType = Percent, size = {3, 3}, visible = false},
        -- The zoom window, a square a third of the sheet wide, and the
        -- magnifier's frame around it. Its centre may go up to the sheet's
        -- edges: the sheet's own clip cuts what would stand out of it.
        KaClipLayout{name = "sheetClip", sizeType = Percent, size = {1, 1}, positionType = Percent,
            position = {0.5, 0.5},
            KaClipLayout{name = "zoomLayoutFront", sizeType = Percent, size = {0.3333, 0.25},
                positionType = Percent, position = {0.5, 0.5}, visible = false,
                frontBig,
                picture("loupeFront", "lens.png", 1, 1, 0.5, 0.5)}},
    },
    tool("Loupe", "loupe", 0.2),
    tool("Scalpel", "scalpel", 0.34),
    tool("Coton", "coton", 0.48),
    -- Disabled, it draws nothing: an empty box under the tools read as a
    -- tool that did nothing.
    KaButtonLayout{name = "Retourner", sizeType = Percent, size = {0.08, 0.1067}, positionType = Percent,
        position = {0.88, 0.62},
        upLayout = picture("RetournerUp", "retourner.png", 1, 1, 0.5, 0.5),
        disabledLayout = KaSpriteLayout{name = "RetournerOff", image = folder .. "retourner.png",
            sizeType = Percent, size = {1, 1}, color = {120, 120, 120, 0}}},
    roundButton("clueZone", "hint.png", 0.08, 0.1),
    roundButton("quit", "quit.png", 0.08, 0.9),
    menuText("text", "", 0.7, 0.08, 0.45, 0.94, 700),
}
