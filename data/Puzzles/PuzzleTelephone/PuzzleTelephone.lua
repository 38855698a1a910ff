-- The telephone: the list of people to call on the left, in a frame that
-- clips it, the person on the line on the right (their clip over its
-- background), and "quit", left of the dialog box so a line never covers
-- it. The list's lines are added by the warp script;
-- a line called before shows in the second style.
dofile("GUI/MenuStyle.lua")

ringOk = "Sounds/Telephone/ringOk.ogg"
ringBusy = "Sounds/Telephone/ringBusy.ogg"
ringAnswer = "Sounds/Telephone/ringAnswer.ogg"
textFormat = "<color r=\"250\" g=\"240\" b=\"220\"/><font file=\"" .. menuFont .. "\" size=\"22\"/>%s"
textFormatCalled = "<color r=\"150\" g=\"140\" b=\"120\"/><font file=\"" .. menuFont .. "\" size=\"22\"/>%s"
-- What each tone says, shown under the person's frame while it sounds (and
-- for a reading time when it cannot).
ringOkText = "phone.tone.ring"
ringBusyText = "phone.tone.busy"
ringAnswerText = "phone.tone.answer"
callTextFormat = "<color r=\"250\" g=\"240\" b=\"220\"/><font file=\"" .. menuFont .. "\" size=\"22\"/>%s"
-- The keeper's line rings with a clip of its own.
_G["Ringing_speaker.phoneKeeper"] = "PhoneRinging"

-- A button with no pictures: a click the list lets through stops here and
-- never reaches the panorama under the telephone.
KaButtonLayout{
    name = "PuzzleTelephone", sizeType = Percent, size = {1, 1}, ratio = 4 / 3, ratioMode = LetterBox,
    KaSpriteLayout{name = "telephoneBack", image = "Puzzles/PuzzleTelephone/back.png", sizeType = Percent,
        size = {1, 1}, positionType = Percent, position = {0.5, 0.5}},
    KaLayout{name = "nameList", sizeType = Percent, size = {0.4, 0.6}, positionType = Percent,
        position = {0.27, 0.45},
        KaClipLayout{name = "clipLayout", sizeType = Percent, size = {1, 0.8}, positionType = Percent,
            position = {0.5, 0.5},
            KaLayout{name = "CadreList", sizeType = Percent, size = {1, 1}, positionType = Percent,
                position = {0, 0}, anchor = {0, 0}}}},
    -- What to do, under the list's frame.
    screenText("howto", "phone.howto", 0.27, 0.8, 0.4, 0.06, 20, "center", {230, 210, 170}),
    KaSpriteLayout{name = "fondPerso", image = "Puzzles/PuzzleTelephone/fondPerso.png", sizeType = Percent,
        size = {0.34, 0.42}, positionType = Percent, position = {0.72, 0.42}, visible = false},
    KaSpriteLayout{name = "perso", sizeType = Percent, size = {0.3, 0.3}, positionType = Percent,
        position = {0.72, 0.42}, visible = false},
    KaTextLayout{name = "callText", sizeType = Percent, size = {0.4, 0.08}, positionType = Percent,
        position = {0.72, 0.72}, visible = false},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.06, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = "Puzzles/PuzzleTelephone/quit.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = "Puzzles/PuzzleTelephone/quit.png",
            sizeType = Percent, size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "quitOff", image = "Puzzles/PuzzleTelephone/quit.png",
            sizeType = Percent, size = {1, 1}, color = {120, 120, 120, 160}}},
}
