-- The profile page: five profiles, the intro text at the first start, the
-- chosen profile's avatar with its trophies and scores, and the buttons that
-- take the choice.
dofile("GUI/MenuStyle.lua")

-- The chosen profile's summary: the page puts the numbers in for
-- $(Trophies), $(CurrentScore) and $(BestScore), the other $(key) are
-- localised texts.
profileTextFormat = "<section style=\"center\" /><color r=\"250\" g=\"240\" b=\"220\"/><font file=\""
    .. menuFont .. "\" size=\"20\"/>$(profile.trophies) $(Trophies)<br/>$(profile.currentScore) $(CurrentScore)"
    .. "<br/>$(profile.bestScore) $(BestScore)"

local profiles = {}
local avatars = {}
for i = 0, 4 do
    profiles[#profiles + 1] = menuButton("profile" .. i .. "Button", "profile.slot", 0.27, 0.32 + i * 0.1,
        "chosen", " " .. (i + 1))
    avatars[#avatars + 1] = KaSpriteLayout{name = "avatar" .. i, image = "2D/Menus/Profile/avatar" .. i .. ".png",
        sizeType = Percent, size = {0.52, 0.4167}, ratioMode = LetterBox, positionType = Percent,
        position = {0.5, 0.25}, visible = false}
end

KaLayout{
    name = "profileMenu", sizeType = Percent, size = {1, 1},
    KaSpriteLayout{name = "profileBackground", image = "2D/Menus/pageFrame.png", sizeType = Percent, size = {1, 1}},
    menuText("profileTitle", menuLabel("profile.title", 40), 0.8, 0.08, 0.5, 0.12),
    menuText("text", menuLabel("profile.intro", 18), 0.8, 0.08, 0.5, 0.2),
    profiles[1], profiles[2], profiles[3], profiles[4], profiles[5],
    -- The chosen profile: its avatar over its summary.
    KaLayout{name = "profilButton", sizeType = Percent, size = {0.3, 0.48}, positionType = Percent,
        position = {0.72, 0.47}, visible = false,
        avatars[1], avatars[2], avatars[3], avatars[4], avatars[5],
        menuText("profileText", "", 1, 0.38, 0.5, 0.74, 307)},
    menuButton("selectionButton", "profile.start", 0.72, 0.78),
    menuButton("validationButton", "profile.validate", 0.72, 0.78),
    menuButton("quitButton", "profile.back", 0.72, 0.88),
}
