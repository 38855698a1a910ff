-- The corner notifications: the bag and first-aid kit on the right,
-- trophies and the diary on the left, the score at the right end of their
-- band. Each area has its frame ("sprite" + area), its text ("text" +
-- area) and, but the score, an icon ("objectSprite" + area); the three
-- fades play on the frame.
dofile("GUI/MenuStyle.lua")

textFormat = "<color r=\"250\" g=\"240\" b=\"220\"/><font file=\"" .. menuFont .. "\" size=\"18\"/>%s"
positiveScoreTextFormat = "<section style=\"center\" /><color r=\"120\" g=\"230\" b=\"120\"/><font file=\""
    .. menuFont .. "\" size=\"22\"/>%s"
negativeScoreTextFormat = "<section style=\"center\" /><color r=\"230\" g=\"110\" b=\"100\"/><font file=\""
    .. menuFont .. "\" size=\"22\"/>%s"
diaryText = "notify.diary"

-- The frame of each kind.
inventory = "2D/Notify/inventory.png"
firstAidKit = "2D/Notify/firstAidKit.png"
trophy = "2D/Notify/trophy.png"
diary = "2D/Notify/diary.png"
score = "2D/Notify/score.png"

local function area(suffix, x, y, w, h, withIcon, textWidth)
    local children = {
        name = "notify" .. suffix, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}, visible = false,
        KaSpriteLayout{name = "sprite" .. suffix, image = inventory, sizeType = Percent, size = {1, 1}},
    }
    if withIcon then
        children[#children + 1] = KaSpriteLayout{name = "objectSprite" .. suffix, sizeType = Percent,
            size = {0.22, 0.9}, positionType = Percent, position = {0.13, 0.5}, ratioMode = LetterBox}
        children[#children + 1] = menuText("text" .. suffix, "", 0.7, 0.8, 0.62, 0.5, 260)
    else
        children[#children + 1] = menuText("text" .. suffix, "", 0.9, 0.8, 0.5, 0.5, textWidth)
    end
    return KaLayout(children)
end

-- The corners' areas lie in the band between the menu bar's tabs and its
-- pages, clear of the tabs and the portrait when the bar is open. The
-- score's, smaller, stands at the band's right end, clear of the titles
-- at the top middle of the puzzles and of the tools down the manifest's
-- right side.
area("Left", 0.19, 0.13, 0.34, 0.08, true)
area("Right", 0.81, 0.13, 0.34, 0.08, true)
area("Score", 0.87, 0.12, 0.16, 0.05, false, 161)

-- Fade in, stay, fade out: the code points them at the frame on screen.
KaColorLinearAnimation{name = "fadeIn", duration = 400, startValue = {255, 255, 255, 0},
    endValue = {255, 255, 255, 255}, curve = {0, 1}}
KaColorLinearAnimation{name = "visible", duration = 2000, startValue = {255, 255, 255, 255},
    endValue = {255, 255, 255, 255}, curve = {0, 1}}
KaColorLinearAnimation{name = "fadeOut", duration = 400, startValue = {255, 255, 255, 255},
    endValue = {255, 255, 255, 0}, curve = {0, 1}}
