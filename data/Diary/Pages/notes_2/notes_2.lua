-- The third page of the heroine's notes.
dofile("Diary/DiaryPageStyle.lua")

diaryPage("notes_2", {
    diaryText("notes_2Text", "Tomorrow I will look behind the books.", 0.45),
})
