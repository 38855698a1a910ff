-- The belvedere, behind the wheel door's middle way: its one way leads back
-- to the crypt.
belvedereVisits = (belvedereVisits or 0) + 1

function OnWarpEnter()
    print("[Belvedere] enter, visit " .. belvedereVisits)
    SetMarker("Crypt", 1)
end

function OnWarpLeave()
    print("[Belvedere] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed

function OnWarpObjectHit(name)
    print("[Belvedere] hit " .. name)
    if name == "3D\\Crypt" then
        ChangeWarp("3D/Crypt.wp")
    end
    putBackCarried()
end
