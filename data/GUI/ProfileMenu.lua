-- The profile page: five profiles, the intro text at the first start, the
-- chosen profile's avatar, and the buttons that take the choice.
dofile("GUI/MenuStyle.lua")

local profiles = {}
local avatars = {}
for i = 0, 4 do
    profiles[#profiles + 1] = menuButton("profile" .. i .. "Button", "profile.slot", 0.27, 0.32 + i * 0.1,
        "chosen", " " .. (i + 1))
    avatars[#avatars + 1] = KaSpriteLayout{name = "avatar" .. i, image = "2D/Menus/Profile/avatar" .. i .. ".png",
        sizeType = Percent, size = {0.1953, 0.2604}, ratioMode = LetterBox, positionType = Percent,
        position = {0.72, 0.42}, visible = false}
end

KaLayout{
    name = "profileMenu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "profileBackground", image = "2D/Menus/pageFrame.png", sizeType = Percent, size = {1, 1}},
    menuText("profileTitle", menuLabel("profile.title", 40), 0.8, 0.08, 0.5, 0.12),
    menuText("text", menuLabel("profile.intro", 18), 0.8, 0.08, 0.5, 0.2),
    profiles[1], profiles[2], profiles[3], profiles[4], profiles[5],
    KaLayout{name = "profilButton", sizeType = Percent, size = {0.25, 0.36}, positionType = Percent,
        position = {0.72, 0.45}, visible = false},
    avatars[1], avatars[2], avatars[3], avatars[4], avatars[5],
    menuText("profileText", "", 0.3, 0.08, 0.72, 0.62),
    menuButton("selectionButton", "profile.start", 0.72, 0.78),
    menuButton("validationButton", "profile.validate", 0.72, 0.78),
    menuButton("quitButton", "profile.back", 0.72, 0.88),
}
