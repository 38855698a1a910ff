-- The first page of the heroine's notes.
dofile("Diary/DiaryPageStyle.lua")

diaryPage("notes_0", {
    diaryText("notes_0Text", "The house was silent when I came back. The letter lay on the hall table.", 0.45),
})
