-- Every widget the menu bar looks up.
jaugeText0 = "gauge.one"
jaugeText1 = "gauge.two"
jaugeText3 = "gauge.unreached"

local function button(name, x, y)
    return KaButtonLayout{name = name, size = {40, 20}, position = {x, y}}
end

KaLayout{
    name = "inventoryMenu", size = {1024, 768},
    button("quitButton", 10, 10),
    button("mainMenuButton", 60, 10),
    button("inventoryButton", 110, 10),
    button("firstAidKitButton", 160, 10),
    button("posologyButton", 210, 10),
    button("trophiesButton", 260, 10),
    button("diaryButton", 310, 10),
    button("dialogsButton", 360, 10),
    button("documentsButton", 410, 10),
    button("objectivesButton", 460, 10),
    button("avatar", 10, 100),
    button("avatarJaugeButton", 10, 150),
    KaSpriteLayout{name = "avatarSprite", size = {40, 60}, position = {10, 200}},
    KaSpriteLayout{name = "avatarJauge", size = {40, 10}, position = {10, 270}},
    KaSpriteLayout{name = "scoreCentaine", size = {10, 20}, position = {10, 300}},
    KaSpriteLayout{name = "scoreDizaine", size = {10, 20}, position = {30, 300}},
    KaSpriteLayout{name = "scoreUnite", size = {10, 20}, position = {50, 300}},
    -- A layout that is no button, for the highlights.
    KaLayout{name = "plainLayout", size = {30, 30}, position = {200, 300}},
}
