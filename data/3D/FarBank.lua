-- The far bank, where the ferry lands: nothing to do here yet but look
-- round and take the ferry back over. Each callback tells the log what the
-- player does before it acts.
farBankVisits = (farBankVisits or 0) + 1

function OnWarpEnter()
    print("[FarBank] enter, visit " .. farBankVisits)
    faceIn()
    SetMarker("RiverBank", 1)
end

function OnWarpLeave()
    print("[FarBank] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[FarBank] hit " .. name)
    if name == "3D\\RiverBank" then
        ChangeWarp("3D/RiverBank.wp")
    end
    putBackCarried()
end
