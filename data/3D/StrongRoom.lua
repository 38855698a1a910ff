-- The strong room, through the low door on the cellar's right wall. The
-- vault's lock wants the medal that lies on the left wall's ledge; solved
-- (or skipped) the round door stands open and leads into the vault. The
-- bas-relief on the right wall is whole once its wheels are set. The
-- globals that say so are kept by the saved game. Each callback tells the
-- log what the player does before it acts.
strongRoomVisits = (strongRoomVisits or 0) + 1

function OnWarpEnter()
    print("[StrongRoom] enter, visit " .. strongRoomVisits)
    faceIn()
    SetMarker("Cellar", 1)
    if medalTaken then
        RemoveObject("medal")
        SetMarker("medal", -1)
    else
        PutObject("medal")
        SetMarker("medal", 0)
    end
    showVault()
    PutObject("relief")
    SetMarker("relief", reliefWhole and -1 or 0)
end

function OnWarpLeave()
    print("[StrongRoom] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

-- The round door, shut on its lock or standing open on the vault.
function showVault()
    if vaultOpen then
        RemoveObject("vault")
        SetMarker("vault", -1)
        PutObject("vaultOpen")
        SetMarker("vaultOpen", 1)
    else
        RemoveObject("vaultOpen")
        SetMarker("vaultOpen", -1)
        PutObject("vault")
        SetMarker("vault", 0)
    end
end

function OnWarpObjectHit(name)
    print("[StrongRoom] hit " .. name)
    if name == "3D\\Cellar" then
        backFromStrongRoom = true
        ChangeWarp("3D/Cellar.wp")
    elseif name == "medal" and not medalTaken then
        medalTaken = true
        TakeObject("medal")
        RemoveObject("medal")
        SetMarker("medal", -1)
        print("[StrongRoom] took the medal")
    elseif name == "vault" and not vaultOpen then
        PuzzleChambreForteStart()
        -- The medal in hand is for the lock: it stays in hand.
        return
    elseif name == "vaultOpen" then
        ChangeWarp("3D/Vault.wp")
    elseif name == "relief" and not reliefWhole then
        PuzzleBasReliefStart()
    end
    putBackCarried()
end

-- The lock's outcomes: opened, skipped (open all the same) or left.
function PuzzleChambreForteWin()
    puzzlePoints("PuzzleChambreForte")
    strongRoomWins = (strongRoomWins or 0) + 1
    print("[StrongRoom] the vault opens, tries " .. NbPuzzleTries("PuzzleChambreForte"))
    vaultSolved = true
    openVault()
end

function PuzzleChambreForteSkip()
    print("[StrongRoom] the vault's lock is skipped")
    vaultSkipped = true
    openVault()
end

function PuzzleChambreForteExit()
    vaultExits = (vaultExits or 0) + 1
    print("[StrongRoom] the vault stays shut, left " .. vaultExits .. " times")
end

function openVault()
    vaultOpen = true
    showVault()
    print("[StrongRoom] the round door stands open on the vault")
end

-- The bas-relief's outcomes: whole, skipped (whole all the same) or left;
-- a skip leaves through "Exit" first.
function PuzzleBasReliefWin()
    puzzlePoints("PuzzleBasRelief")
    reliefWins = (reliefWins or 0) + 1
    print("[StrongRoom] the bas-relief is whole, tries " .. NbPuzzleTries("PuzzleBasRelief"))
    reliefSolved = true
    reliefDone()
end

function PuzzleBasReliefSkip()
    print("[StrongRoom] the bas-relief is skipped")
    reliefSkipped = true
    reliefDone()
end

function PuzzleBasReliefExit()
    reliefExits = (reliefExits or 0) + 1
    print("[StrongRoom] the bas-relief is left, " .. reliefExits .. " times")
end

function reliefDone()
    reliefWhole = true
    SetMarker("relief", -1)
end
