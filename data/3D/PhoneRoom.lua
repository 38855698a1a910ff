-- The telephone's side room, off the hall: a click on the wall telephone
-- opens it with three people to call and a blank line. The keeper answers
-- after a few rings and talks, the doctor's line is busy, the aunt answers
-- at once. Each person called keeps the called style, in the saved game
-- too. The first opening gives the goal, calling everyone on the list;
-- once the keeper and the aunt have both talked, a line says it is done
-- (points), and the objective with it. Each callback tells the log what
-- the player does before it acts.
phoneRoomVisits = (phoneRoomVisits or 0) + 1

function OnWarpEnter()
    print("[PhoneRoom] enter, visit " .. phoneRoomVisits)
    faceIn()
    SetMarker("Hall", 1)
    PutObject("phone")
    SetMarker("phone", 0)
end

function OnWarpLeave()
    print("[PhoneRoom] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed

-- The list afresh: those called before show it.
function openTelephone()
    InitCall()
    if not phoneObjectiveGiven then
        phoneObjectiveGiven = true
        AddObjective("objective.phone")
    end
    PushContact("phone.keeper", "speaker.phoneKeeper", 0, "PhoneKeeper")
    PushContact("phone.doctor", "speaker.doctor", 1)
    PushContact("phone.aunt", "speaker.aunt", 3, "PhoneAunt", "31-60:0-30")
    PushContact("", "", 0)
end

function OnWarpObjectHit(name)
    print("[PhoneRoom] hit " .. name)
    if name == "3D\\Hall" then
        ChangeWarp("3D/Hall.wp")
    elseif name == "phone" then
        openTelephone()
    end
    putBackCarried()
end

-- A person answered: marked as called (for the saved game too), then
-- their conversation, through the telephone's talking head.
function OnTelephoneCall(key, kind)
    print("[PhoneRoom] call " .. key .. " " .. kind)
    SetContactCalled(key, true, true)
    if key == "phone.keeper" then
        phoneKeeperHeard = true
        DrawText("phone.keeper.1", "phoneKeeper1.ogg")
        DrawText("phone.keeper.2", "phoneKeeper2.ogg")
    elseif key == "phone.aunt" then
        phoneAuntHeard = true
        DrawText("phone.aunt.1", "phoneAunt1.ogg")
    end
end

-- A conversation over: the list comes back for the next call; after the
-- last one of those who answer, the line that says so.
function OnDialogFinished(id)
    -- No id: the box only slid down to make room for the line after a
    -- question; no line ended.
    if id == "" then
        return
    end
    print("[PhoneRoom] line " .. id .. " over")
    if id == "phone.keeper.2" or id == "phone.aunt.1" then
        openTelephone()
        if phoneKeeperHeard and phoneAuntHeard and not phoneDone then
            phoneDone = true
            print("[PhoneRoom] everyone called")
            CompleteObjective("objective.phone")
            AddScore(10)
            DrawText("phone.done", "phone.done.ogg", 0, "")
        end
    end
end

function OnTelephoneExit()
    print("[PhoneRoom] telephone left")
    telephoneLeft = true
end
