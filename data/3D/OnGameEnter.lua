-- Runs once each time a game starts or is continued, in the warp scripts'
-- state: after the globals of a saved game came back, before the first
-- warp's own script.
gamesEntered = (gamesEntered or 0) + 1
print("[OnGameEnter] game entered " .. gamesEntered .. " time(s), last warp: " .. tostring(warpName))

-- The player closed the bag and goes on.
function OnInventoryClosed()
    print("[Game] bag closed")
end
