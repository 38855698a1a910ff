-- The second page of the heroine's notes, with two buttons for the scripts:
-- each shows a note of its own between the page's text and the buttons
-- (the diary's script shows one and hides the other).
dofile("Diary/DiaryPageStyle.lua")

local function hiddenNote(name, key)
    return KaTextLayout{name = name, sizeType = Percent, size = {0.9, 0.16}, positionType = Percent,
        position = {0.5, 0.54}, text = diaryNote("$(" .. key .. ")", true), wrapMode = MultiLine,
        textSizeType = Proportional, textSizeProportionalToWidth = 380, visible = false}
end

diaryPage("notes_1", {
    diaryText("notes_1Text", "Someone wants me to find what lies under the library.", 0.35),
    hiddenNote("notes_1Letter", "diary.notes.letter"),
    hiddenNote("notes_1Thought", "diary.notes.thought"),
    diaryButton("button0", "Read again", 0.7),
    diaryButton("button1", "Think it over", 0.84),
})
