-- The lift's landing, left of the corridor. The machinery opens the lift's
-- levers; without power its trap door leads to the control panel, whose
-- fuses work only once the generator runs, started by the switch on the
-- right wall. With power, the levers set to the basement's code light its
-- lamp: leaving the machinery then takes the cage, and the player, down to
-- the basement; a skipped machinery takes it down too. What happened is
-- kept in globals of the saved game. Each callback tells the log what the
-- player does before it acts.
liftVisits = (liftVisits or 0) + 1

function OnWarpEnter()
    print("[Lift] enter, visit " .. liftVisits)
    faceIn()
    SetMarker("Corridor", 1)
    PutObject("machinery")
    SetMarker("machinery", 0)
    PutObject("generator")
    showGenerator()
end

function OnWarpLeave()
    print("[Lift] leave")
end

-- Cleared by every warp change: the game's answer again (OnGameEnter.lua).
OnDocumentClosed = documentClosed
OnDialogFinished = dialogFinished

function OnWarpObjectHit(name)
    print("[Lift] hit " .. name)
    if name == "3D\\Corridor" then
        ChangeWarp("3D/Corridor.wp")
    elseif name == "machinery" then
        PuzzleMonteChargeStart()
    elseif name == "generator" and not ETAT_DR005_generateur_ON then
        ETAT_DR005_generateur_ON = true
        print("[Lift] the generator starts")
        showGenerator()
    end
    putBackCarried()
end

function showGenerator()
    if ETAT_DR005_generateur_ON then
        PutObject("generatorOn")
        SetMarker("generator", -1)
    else
        RemoveObject("generatorOn")
        SetMarker("generator", 0)
    end
end

-- The first lamp is the basement's: the cage goes down when the player
-- leaves the machinery.
function PuzzleMonteChargeDiodeOn(lamp)
    print("[Lift] lamp " .. lamp .. " lights")
    if lamp == 1 then
        puzzlePoints("PuzzleMonteCharge")
        liftCalled = true
    end
end

function PuzzleMonteChargeExit()
    liftExits = (liftExits or 0) + 1
    print("[Lift] the machinery is left, " .. liftExits .. " times")
    if liftCalled then
        rideDown()
    end
end

function PuzzleMonteChargeSkip()
    liftSkipped = true
    print("[Lift] the machinery is skipped")
    rideDown()
end

function rideDown()
    liftCalled = false
    if warpName == "3D/Basement.wp" then
        return
    end
    liftRides = (liftRides or 0) + 1
    print("[Lift] the cage goes down to the basement, ride " .. liftRides)
    ChangeWarp("3D/Basement.wp")
end

-- The control panel's outcomes: mended or skipped, the lift has power.
function PuzzleMonteChargeCommandeWin()
    puzzlePoints("PuzzleMonteChargeCommande")
    panelWon = true
    print("[Lift] the panel is mended, tries " .. NbPuzzleTries("PuzzleMonteChargeCommande"))
end

function PuzzleMonteChargeCommandeSkip()
    panelSkipped = true
    print("[Lift] the panel is skipped")
end

function PuzzleMonteChargeCommandeExit()
    panelExits = (panelExits or 0) + 1
    print("[Lift] the panel is left, " .. panelExits .. " times")
end
