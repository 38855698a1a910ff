-- The projection room, off the reading room: the slide viewer on its table
-- shows the slide the manifest hid. Turned the right way, its red point
-- shows a code; left that way, the viewer is solved. Each callback tells the
-- log what the player does before it acts.
projectionRoomVisits = (projectionRoomVisits or 0) + 1

function OnWarpEnter()
    print("[ProjectionRoom] enter, visit " .. projectionRoomVisits)
    faceIn()
    SetMarker("ReadingRoom", 1)
    PutObject("viewer")
    SetMarker("viewer", 0)
end

function OnWarpLeave()
    print("[ProjectionRoom] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[ProjectionRoom] hit " .. name)
    if name == "3D\\ReadingRoom" then
        ChangeWarp("3D/ReadingRoom.wp")
    elseif name == "viewer" then
        PuzzleDiapoStart()
    end
    putBackCarried()
end

-- The viewer's outcomes: left the right way round (solved), skipped, or
-- left any other way.
function PuzzleDiapoWin()
    puzzlePoints("PuzzleDiapo")
    print("[ProjectionRoom] the slide is read, tries " .. NbPuzzleTries("PuzzleDiapo"))
    slideRead = true
end

function PuzzleDiapoSkip()
    print("[ProjectionRoom] the slide is skipped")
    slideRead = true
    slideSkipped = true
end

function PuzzleDiapoExit()
    print("[ProjectionRoom] the viewer is left")
end
