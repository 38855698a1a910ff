-- The reading room's listening table: a recording of noise, music and a
-- voice, played in a loop, is cleaned with three effects, each tuned by its
-- knobs, until only the voice is left; the voice then speaks clearly. The
-- screen is 640 x 360 in its pictures; positions are the centres of the
-- widgets as shares of their parent.
local dir = "Puzzles/PuzzleTableEcoute/"
local font = "Common/Fonts/DejaVuSans.ttf"

bruit = dir .. "noise.ogg"
musique = dir .. "melody.ogg"
voix = dir .. "voice.ogg"
voixClaire = dir .. "clear.ogg"
consigne = "listening.consigne"
tool0 = "listening.tool0"
tool1 = "listening.tool1"
tool2 = "listening.tool2"
victoire = "listening.victoire"
textFormat = "<section style=\"center\" /><color r=\"235\" g=\"230\" b=\"245\"/><font file=\"" .. font ..
    "\" size=\"14\"/>%s"
skipDelay = "30"

local function sprite(name, image, hidden)
    return KaSpriteLayout{name = name, image = dir .. image, sizeType = Percent, size = {1, 1},
        positionType = Percent, position = {0.5, 0.5}, visible = not hidden}
end

local root = {name = "PuzzleTableEcoute", sizeType = Percent, size = {1, 1}, ratio = 16 / 9, ratioMode = LetterBox,
    KaSpriteLayout{name = "tableBack", image = dir .. "table.png", sizeType = Percent, size = {1, 1},
        positionType = Percent, position = {0.5, 0.5}}}
local function add(child) root[#root + 1] = child end

-- A scope's three curves, each sliding along a third of its row.
local rows = {Bruit = 0.153, Musique = 0.264, Voix = 0.375}
for _, family in ipairs({"Bruit", "Musique", "Voix"}) do
    local image = ({Bruit = "noise.png", Musique = "zna10005.png", Voix = "zma10005.png"})[family]
    for i = 0, 2 do
        add(KaSpriteLayout{name = "courbe" .. family .. i, image = dir .. image, sizeType = Percent,
            size = {0.181, 0.089}, positionType = Percent, position = {0.309 + 0.169 * i, rows[family]},
            visible = false})
    end
end

-- Each effect: its switch with its two pictures and its help button.
for e, x in pairs({[0] = 0.2, [1] = 0.4, [2] = 0.6}) do
    add(KaButtonLayout{name = "effet" .. e, sizeType = Percent, size = {0.119, 0.1}, positionType = Percent,
        position = {x, 0.569},
        sprite("effet" .. e .. "Up", "effectOff.png"),
        sprite("effet" .. e .. "On", "effectOn.png", true)})
    add(KaButtonLayout{name = "tool" .. e .. "Help", sizeType = Percent, size = {0.05, 0.089},
        positionType = Percent, position = {x + 0.081, 0.569},
        sprite("tool" .. e .. "HelpUp", "help.png")})
end

-- The knobs under their effects (knob 1 has none): each a button with its
-- three pictures.
for _, k in ipairs({{0, 0.2}, {2, 0.353}, {3, 0.447}, {4, 0.553}, {5, 0.647}}) do
    local i = k[1]
    add(KaButtonLayout{name = "potard" .. i, sizeType = Percent, size = {0.078, 0.139}, positionType = Percent,
        position = {k[2], 0.792},
        sprite("potard" .. i .. "pos0", "knob0.png", true),
        sprite("potard" .. i .. "pos1", "knob1.png", true),
        sprite("potard" .. i .. "pos2", "knob2.png", true)})
end

local function transport(name, x, first, second)
    return KaButtonLayout{name = name, sizeType = Percent, size = {0.069, 0.122}, positionType = Percent,
        position = {x, 0.569}, first, second}
end
add(transport("play", 0.775, sprite("playUp", "playUp.png"), sprite("playOn", "playOn.png", true)))
add(transport("pause", 0.856, sprite("pauseUp", "pause.png")))
add(transport("stop", 0.938, sprite("stopUp", "stop.png")))
-- The master: the knob's place along the track, 0 at its left end.
add(KaButtonLayout{name = "curseurZone", sizeType = Percent, size = {0.2, 0.067}, positionType = Percent,
    position = {0.841, 0.717},
    KaSpriteLayout{name = "curseur", image = dir .. "knobSlider.png", sizeType = Percent, size = {0.094, 1},
        positionType = Percent, position = {0.5, 0.5}}})
add(KaTextLayout{name = "text", sizeType = Percent, size = {0.75, 0.11}, positionType = Percent,
    position = {0.55, 0.93}})
add(KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
    position = {0.08, 0.9},
    upLayout = KaSpriteLayout{name = "quitUp", image = dir .. "quit.png", sizeType = Percent, size = {1, 1}},
    downLayout = KaSpriteLayout{name = "quitDown", image = dir .. "quit.png", sizeType = Percent,
        size = {1, 1}, color = {200, 200, 200, 255}},
    disabledLayout = KaSpriteLayout{name = "quitOff", image = dir .. "quit.png", sizeType = Percent,
        size = {1, 1}, color = {120, 120, 120, 160}}})
KaButtonLayout(root)

-- The curves' slides: each over its third of the scope, again and again.
for _, family in ipairs({"bruit", "musique", "voix"}) do
    local y = ({bruit = 0.153, musique = 0.264, voix = 0.375})[family]
    for i = 0, 2 do
        KaLayoutPositionLinearAnimation{name = family .. i, duration = 1500,
            startValue = {0.309 + 0.169 * i, y}, endValue = {0.478 + 0.169 * i, y}, curve = {0, 1}}
    end
end
