-- The terrace, right of the garden: the sea all round, the lighthouse due
-- north and a camera on its tripod. The compass comes up as the player
-- steps out; the camera, clicked, gives its viewfinder, which says to aim
-- at the lighthouse. A shot of it closes the camera after it, and a line
-- says so; any other shot is only counted (the viewfinder says it caught
-- nothing).
-- The steps on the south side lead down to the boathouse.
terraceVisits = (terraceVisits or 0) + 1

-- Where the lighthouse stands, in the photo's degrees, and how far off a
-- shot may be: the pitch takes in the whole tower, from its foot on the
-- cape (11 below) to its lamp (34 above), where a player may well aim.
local lighthouseYaw = 270
local lighthousePitch = 11
local yawRoom = 15
local pitchRoom = 23

function OnWarpEnter()
    print("[Terrace] enter, visit " .. terraceVisits)
    faceIn()
    SetMarker("Garden", 1)
    SetMarker("Boathouse", 1)
    PutObject("camera")
    SetMarker("camera", 6)
    BoussoleStart()
end

function OnWarpLeave()
    print("[Terrace] leave")
    BoussoleStop()
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Terrace] hit " .. name)
    if name == "3D\\Garden" then
        ChangeWarp("3D/Garden.wp")
    elseif name == "3D\\Boathouse" then
        ChangeWarp("3D/Boathouse.wp")
    elseif name == "camera" then
        PuzzlePhotoStart()
    end
    putBackCarried()
end

-- The shot's yaw runs 0 to 359: the window may wrap round 0.
local function offBy(a, b)
    local d = math.abs(a - b) % 360
    return math.min(d, 360 - d)
end

function PuzzlePhotoCoords(yaw, pitch)
    photoShots = (photoShots or 0) + 1
    print(string.format("[Terrace] a shot at %d x %.1f", yaw, pitch))
    if offBy(yaw, lighthouseYaw) <= yawRoom and math.abs(pitch - lighthousePitch) <= pitchRoom then
        print("[Terrace] the lighthouse is in the picture")
        puzzlePoints("PuzzlePhoto")
        lighthousePhotographed = true
        lighthouseJustCaught = true
        PuzzlePhotoQuit()
    end
end

function PuzzlePhotoExit()
    print("[Terrace] the camera is put away")
    cameraPutAway = (cameraPutAway or 0) + 1
    -- Said once the viewfinder is gone, for the one shot that closed it.
    if lighthouseJustCaught then
        lighthouseJustCaught = false
        DrawText("photo.lighthouse", "photo.lighthouse.ogg", 0, "")
    end
end

function PuzzleBoussoleSkip()
    print("[Terrace] the compass is put away")
    compassSkipped = true
end
