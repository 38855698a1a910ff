-- The listening room, through the reading room's left doorway: the console
-- on the table opens the listening table, whose clear voice speaks the
-- clue; once heard (or skipped) the clue is said again in the room. The
-- house's music plays here, and fades out while the table is up. Each
-- callback tells the log what the player does before it acts; the table's
-- outcomes are kept in globals, which the saved game keeps too.
listeningRoomVisits = (listeningRoomVisits or 0) + 1

function OnWarpEnter()
    print("[ListeningRoom] enter, visit " .. listeningRoomVisits)
    faceIn()
    enterHouse()
    SetMarker("ReadingRoom", 1)
    PutObject("console")
    SetMarker("console", listeningClue and -1 or 0)
end

function OnWarpLeave()
    print("[ListeningRoom] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[ListeningRoom] hit " .. name)
    if name == "3D\\ReadingRoom" then
        ChangeWarp("3D/ReadingRoom.wp")
    elseif name == "console" then
        PuzzleTableEcouteStart()
    end
    putBackCarried()
end

-- The voice made clear, or skipped: the clue it speaks.
function PuzzleTableEcouteWin()
    puzzlePoints("PuzzleTableEcoute")
    print("[ListeningRoom] the voice is clear, tries " .. NbPuzzleTries("PuzzleTableEcoute"))
    listeningSolved = true
    tellClue()
end

function PuzzleTableEcouteSkip()
    print("[ListeningRoom] the recording is skipped")
    listeningSkipped = true
    tellClue()
end

function tellClue()
    listeningClue = "742"
    SetMarker("console", -1)
    DrawText("listening.clue", "listening.clue.ogg", 0, "")
end
