-- The last question, over the video screen: a first film, then the second
-- one looping under the question until an answer is chosen, and the film of
-- the answer. The page's own sounds run beside the films.
dofile("GUI/MenuStyle.lua")

videoFirst = "Movies/EndQuestion/first.ogv"
videoSecond = "Movies/EndQuestion/second.ogv"
videoYes = "Movies/EndQuestion/yes.ogv"
videoNo = "Movies/EndQuestion/no.ogv"
soundFirst = "Movies/EndQuestion/first.ogg"
soundSecond = "Movies/EndQuestion/second.ogg"

KaLayout{
    name = "EndGameQuestion", sizeType = Percent, size = {1, 1},
    KaLayout{
        name = "popUp", sizeType = Percent, size = {1, 1},
        KaSpriteLayout{name = "questionPanel", image = "2D/Menus/popup.png", sizeType = Percent,
            size = {0.5, 0.3}, positionType = Percent, position = {0.5, 0.7}},
        menuText("questionText", menuLabel("end.question", 26), 0.44, 0.1, 0.5, 0.64),
        menuButton("yesButton", "confirm.yes", 0.38, 0.76, nil, nil, nil, 0.2),
        menuButton("noButton", "confirm.no", 0.62, 0.76, nil, nil, nil, 0.2),
    },
}
