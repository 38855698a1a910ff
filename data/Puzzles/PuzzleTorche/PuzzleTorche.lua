-- The torch of the dark corridor: the flame (or its nightmare) over the
-- whole screen and the black mask "cache" over it, raised on the even steps
-- and lowered on the odd ones. "delay" gives each step in milliseconds.
spriteTorche = "Puzzles/PuzzleTorche/torch.png"
spriteNightmare = "Puzzles/PuzzleTorche/nightmare.png"
delay = "700,400,300,250,900"

KaLayout{
    name = "PuzzleTorche", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "spriteTorche", sizeType = Percent, size = {1, 1}},
    KaSpriteLayout{name = "cache", image = "Puzzles/PuzzleTorche/cache.png", sizeType = Percent, size = {1, 1}},
}
