-- A document's icon: its button, picture and title.
KaButtonLayout{
    name = "object", size = {150, 150},
    KaSpriteLayout{name = "upLayout", size = {150, 120}},
    KaTextLayout{name = "text", size = {150, 30}, position = {0, 120}},
}
