-- The cistern, behind the wheel door's right way: its one way leads back
-- to the crypt.
cisternVisits = (cisternVisits or 0) + 1

function OnWarpEnter()
    print("[Cistern] enter, visit " .. cisternVisits)
    SetMarker("Crypt", 1)
end

function OnWarpLeave()
    print("[Cistern] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed

function OnWarpObjectHit(name)
    print("[Cistern] hit " .. name)
    if name == "3D\\Crypt" then
        ChangeWarp("3D/Crypt.wp")
    end
    putBackCarried()
end
