-- One trophy's button: its picture and its name.
textFormat = "<color r=\"1\" g=\"1\" b=\"1\"/>name:%s"
winTextFormat = "<color r=\"2\" g=\"2\" b=\"2\"/>won:%s"

KaLayout{name = "Trophy", size = {100, 100},
    KaSpriteLayout{name = "sprite", size = {80, 80}},
    KaTextLayout{name = "text", size = {100, 20}, position = {50, 90}},
}
