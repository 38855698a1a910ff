-- The landing door's lock, picked with the study safe's hook and wrench:
-- the hook slides sideways under one of the five pins, the wrench is pulled
-- down to turn the lock one step on (pushed up, one step back). Each step
-- wants the hook under its own pin, in the order of the note on the
-- landing; otherwise the wrench springs back. Only the tools in the bag
-- show; without both, the heroine says what she lacks.
hook = "hook"
tenseur = "wrench"
-- The pins from the left, 0 to 4 (the note numbers them 1 to 5).
Solution = "3-1-4-0-2"
-- The wrench's frame at rest and at each step: four frames a step.
TenseurFrames = "0-4-8-12-16-20"
SoundNoTool = "lock.noTool"
SoundOneTool = "lock.oneTool"
skipDelay = "30"

-- Positions are the centres of the widgets, as shares of their parent. The
-- hook's picture lies on its handle with its top-left corner at the
-- handle's (anchor 0, 0), so that it stands at pin 0 there and each pin
-- moves it a twentieth of the handle's width: the lock's picture draws its
-- pins where the hook's tip then stands.
KaButtonLayout{
    name = "PuzzleCrochetage", sizeType = Percent, size = {1, 1}, ratio = 16 / 9, ratioMode = LetterBox,
    KaSpriteLayout{name = "lockBack", image = "Puzzles/PuzzleCrochetage/lock.png", sizeType = Percent,
        size = {1, 1}, positionType = Percent, position = {0.5, 0.5}},
    KaButtonLayout{name = "hook", sizeType = Percent, size = {0.5, 0.12}, positionType = Percent,
        position = {0.4, 0.4},
        KaSpriteLayout{name = "hookSprite", image = "Puzzles/PuzzleCrochetage/hook.png", sizeType = Percent,
            size = {1, 1}, positionType = Percent, position = {0, 0}, anchor = {0, 0}}},
    KaButtonLayout{name = "tenseur", sizeType = Percent, size = {0.14, 0.4}, positionType = Percent,
        position = {0.84, 0.5},
        KaSpriteLayout{name = "tenseurAnim", image = "Puzzles/PuzzleCrochetage/Wrench.anim", loopCount = 1,
            sizeType = Percent, size = {1, 1}, positionType = Percent, position = {0.5, 0.5}}},
    KaButtonLayout{name = "quit", sizeType = Percent, size = {0.0625, 0.0833}, positionType = Percent,
        position = {0.08, 0.9},
        upLayout = KaSpriteLayout{name = "quitUp", image = "Puzzles/PuzzleCrochetage/quit.png",
            sizeType = Percent, size = {1, 1}},
        downLayout = KaSpriteLayout{name = "quitDown", image = "Puzzles/PuzzleCrochetage/quit.png",
            sizeType = Percent, size = {1, 1}, color = {200, 200, 200, 255}},
        disabledLayout = KaSpriteLayout{name = "quitOff", image = "Puzzles/PuzzleCrochetage/quit.png",
            sizeType = Percent, size = {1, 1}, color = {120, 120, 120, 160}}},
}
