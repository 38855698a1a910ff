-- The second page of the heroine's notes, with two buttons for the scripts.
dofile("Diary/DiaryPageStyle.lua")

diaryPage("notes_1", {
    diaryText("notes_1Text", "Someone wants me to find what lies under the library.", 0.35),
    diaryButton("button0", "Read again", 0.7),
    diaryButton("button1", "Think it over", 0.84),
})
