-- The corner notifications, in pixels: three areas, each with its frame,
-- text and (but the score) icon; fades of 100, 200 and 100 ms.
textFormat = "<color r=\"9\" g=\"9\" b=\"9\"/>{%s}"
positiveScoreTextFormat = "<color r=\"0\" g=\"9\" b=\"0\"/>plus:%s"
negativeScoreTextFormat = "<color r=\"9\" g=\"0\" b=\"0\"/>minus:%s"
diaryText = "t.one"
inventory = "2D/inventory.png"
firstAidKit = "2D/firstAidKit.png"
trophy = "2D/trophy.png"
diary = "2D/diary.png"
score = "2D/score.png"

for _, area in ipairs({"Left", "Right", "Score"}) do
    local children = {name = "notify" .. area, size = {200, 50}, visible = false,
        KaSpriteLayout{name = "sprite" .. area, size = {200, 50}},
        KaTextLayout{name = "text" .. area, size = {150, 50}}}
    if area ~= "Score" then
        children[#children + 1] = KaSpriteLayout{name = "objectSprite" .. area, size = {50, 50}}
    end
    KaLayout(children)
end

KaColorLinearAnimation{name = "fadeIn", duration = 100, startValue = {255, 255, 255, 0},
    endValue = {255, 255, 255, 255}, curve = {0, 1}}
KaColorLinearAnimation{name = "visible", duration = 200, startValue = {255, 255, 255, 255},
    endValue = {255, 255, 255, 255}, curve = {0, 1}}
KaColorLinearAnimation{name = "fadeOut", duration = 100, startValue = {255, 255, 255, 255},
    endValue = {255, 255, 255, 0}, curve = {0, 1}}
