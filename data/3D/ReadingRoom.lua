-- The reading room, reached from the library: the old manifest on its desk
-- opens the document puzzle; the left doorway leads to the listening room,
-- the right one to the projection room, whose slide viewer remembers
-- whether the keypad beside that doorway has been looked at (it says what
-- it waits for). Once the slide is read, the keypad takes its code.
-- Each callback tells the log what the player does before it acts; the
-- puzzle's outcomes are kept in globals, which the saved game keeps too.
readingRoomVisits = (readingRoomVisits or 0) + 1

function OnWarpEnter()
    print("[ReadingRoom] enter, visit " .. readingRoomVisits)
    faceIn()
    SetMarker("Library", 1)
    SetMarker("ListeningRoom", 1)
    SetMarker("ProjectionRoom", 1)
    PutObject("digicode")
    SetMarker("digicode", keypadOpened and -1 or 0)
    PutObject("desk")
    SetMarker("desk", manifestRead and -1 or 0)
end

function OnWarpLeave()
    print("[ReadingRoom] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[ReadingRoom] hit " .. name)
    if name == "3D\\Library" then
        ChangeWarp("3D/Library.wp")
    elseif name == "3D\\ListeningRoom" then
        ChangeWarp("3D/ListeningRoom.wp")
    elseif name == "3D\\ProjectionRoom" then
        ChangeWarp("3D/ProjectionRoom.wp")
    elseif name == "digicode" then
        print("[ReadingRoom] the keypad is looked at")
        digicodeSeen = true
        PuzzleDiapoDigicodeVisited()
        if slideRead and not keypadOpened then
            -- The code the slide showed: a player who found it is told it
            -- was the right one, and that nothing more waits here.
            print("[ReadingRoom] the keypad takes forty-seven")
            keypadOpened = true
            SetMarker("digicode", -1)
            AddScore(5)
            DrawText("keypad.open", "keypad.open.ogg", 0, "")
        else
            DrawText("keypad.look", "keypad.look.ogg", 0, "")
        end
    elseif name == "desk" then
        if not manifestRead then
            PuzzleBibliothequeStart()
        end
    end
    putBackCarried()
end

-- The slide is off the manifest: what it hid can be read.
function PuzzleBibliothequeDiapoOut()
    print("[ReadingRoom] the slide is off")
    slideOff = true
end

-- The five characters are found: they make a code.
function PuzzleBibliothequeFIV05()
    print("[ReadingRoom] the five characters are found")
    manifestCode = "FIV05"
    AddScore(5)
end

-- Read to the end, or skipped: the manifest has told what it knows.
function PuzzleBibliothequeWin()
    puzzlePoints("PuzzleBibliotheque")
    print("[ReadingRoom] the manifest is read, tries " .. NbPuzzleTries("PuzzleBibliotheque"))
    manifestRead = true
    manifestSolved = true
    SetMarker("desk", -1)
end

function PuzzleBibliothequeSkip()
    print("[ReadingRoom] the manifest is skipped")
    manifestRead = true
    manifestSkipped = true
    SetMarker("desk", -1)
end
