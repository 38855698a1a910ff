-- The archive's database terminal: three lists of criteria (who, when,
-- where), dragged up or down until the wanted one sits in the middle band;
-- "search" looks the records up. The ledger on the archive's wall names the
-- record the library keeps. The screen is 640 x 360 in its pictures;
-- positions are the centres of the widgets as shares of their parent.
local dir = "Puzzles/PuzzleDataBase/"
local font = "Common/Fonts/DejaVuSans.ttf"

skipDelay = "30"
-- The lists' entries scale with their frames: 17 at the entries' own
-- reference width keeps them at 13 pixels or more in a 1024-pixel-wide
-- window.
DataTextFormat = "<section style=\"center\" /><color r=\"150\" g=\"255\" b=\"150\"/><font file=\"" .. font ..
    "\" size=\"17\"/>%s"
textFormat = "<section style=\"center\" /><color r=\"150\" g=\"255\" b=\"150\"/><font file=\"" .. font ..
    "\" size=\"15\"/>%s"
initText = "db.any"

liste0_0 = "db.who.keeper"
liste0_1 = "db.who.aunt"
liste0_2 = "db.who.ferryman"
liste0_3 = "db.who.gardener"
liste0_4 = "db.who.clockmaker"
liste1_0 = "db.when.1850"
liste1_1 = "db.when.1871"
liste1_2 = "db.when.1887"
liste1_3 = "db.when.1902"
liste1_4 = "db.when.1925"
liste2_0 = "db.where.river"
liste2_1 = "db.where.tower"
liste2_2 = "db.where.cellar"
liste2_3 = "db.where.garden"
liste2_4 = "db.where.chapel"

-- The records: "title id:text id", keyed by the chosen criteria in list
-- order.
_G["resultdb.who.ferryman_db.when.1887_db.where.river"] = "db.record.ferry:db.record.ferryText"
_G["resultdb.who.keeper"] = "db.record.keeper:db.record.keeperText"
_G["resultdb.who.aunt_db.where.tower"] = "db.record.aunt:db.record.auntText"
_G["resultdb.when.1902"] = "db.record.flood:db.record.floodText"
_G["resultdb.who.gardener_db.when.1925_db.where.garden"] = "db.record.garden:db.record.gardenText"
resultVictory = "db.record.ferry:db.record.ferryText"
noAnswer = "db.noAnswer"
tooManyAnswers = "db.tooMany"
victory = "db.victory"
help20sec = "db.help20"
help120sec = "db.help120"
help140sec = "db.help140"

local function button(name, x, y, w, h)
    return KaButtonLayout{name = name, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y},
        upLayout = KaSpriteLayout{name = name .. "Up", image = dir .. name .. ".png", sizeType = Percent,
            size = {1, 1}},
        downLayout = KaSpriteLayout{name = name .. "Down", image = dir .. name .. ".png", sizeType = Percent,
            size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = name .. "Off", image = dir .. name .. ".png", sizeType = Percent,
            size = {1, 1}, color = {90, 90, 90, 160}}}
end

-- A list's frame (0.2 x 0.6 of the screen: five entries of 0.12), its
-- middle band marked; the list is clipped to the frame.
local function list(k)
    return KaClipLayout{name = "select" .. k, sizeType = Percent, size = {0.2, 0.6}, positionType = Percent,
        position = {0.2 + k * 0.22, 0.5},
        KaSpriteLayout{name = "selected" .. k, image = dir .. "selected.png", sizeType = Percent,
            size = {1, 0.2}, positionType = Percent, position = {0.5, 0.5}}}
end

-- The search's progress marks, under the instruction line.
local function mark(i)
    return KaSpriteLayout{name = "searchInProgress" .. i, image = dir .. "progress.png", sizeType = Percent,
        size = {0.025, 0.0444}, positionType = Percent, position = {0.4625 + i * 0.025, 0.93}, visible = false}
end

KaButtonLayout{
    name = "PuzzleDataBase", sizeType = Percent, size = {1, 1}, ratio = 16 / 9, ratioMode = LetterBox,
    KaSpriteLayout{name = "screen", image = dir .. "screen.png", sizeType = Percent, size = {1, 1},
        positionType = Percent, position = {0.5, 0.5}},
    list(0), list(1), list(2),
    mark(0), mark(1), mark(2), mark(3),
    button("search", 0.87, 0.42, 0.125, 0.0889),
    -- Closes the result; it stays at hand during a search.
    button("back", 0.87, 0.58, 0.125, 0.0889),
    button("quit", 0.08, 0.9, 0.0625, 0.0833),
    -- The result lies over the three lists whole (no entry cut in two at
    -- its edge), beside "back" that closes it.
    KaSpriteLayout{name = "pop-up", image = dir .. "popup.png", sizeType = Percent, size = {0.66, 0.64},
        positionType = Percent, position = {0.42, 0.5}, visible = false,
        KaTextLayout{name = "pop-upTitle", sizeType = Percent, size = {0.9, 0.2}, positionType = Percent,
            position = {0.5, 0.18}},
        KaTextLayout{name = "pop-upText", sizeType = Percent, size = {0.9, 0.6}, positionType = Percent,
            position = {0.5, 0.6}}},
}
