-- The countdown of the timed puzzles: a frame at the top of the screen with
-- the gauge of the time used, cut from the top as the seconds pass.
TimerDuration = "20"

KaLayout{
    name = "PuzzleTimer", sizeType = Percent, size = {0.06, 0.4}, positionType = Percent, position = {0.95, 0.3},
    KaSpriteLayout{name = "JaugeBg", image = "Puzzles/PuzzleTimer/gaugeBack.png", sizeType = Percent,
        size = {1, 1}},
    KaSpriteLayout{name = "JaugeFg", image = "Puzzles/PuzzleTimer/gauge.png", sizeType = Percent, size = {1, 1}},
}
