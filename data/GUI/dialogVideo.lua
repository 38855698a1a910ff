-- The host of a dialog's video or picture: it fills the presenter's
-- "video" place.
KaLayout{
    name = "videoHolder", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "video", sizeType = Percent, size = {1, 1}},
}
