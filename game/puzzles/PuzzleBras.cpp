#include "PuzzleBras.h"

namespace {

Puzzle::Settings armSettings()
{
    Puzzle::Settings settings;
    settings.name = "PuzzleBras";
    settings.rootIsButton = true;
    settings.clearsInGame = true;
    return settings;
}

} // namespace

PuzzleBras::PuzzleBras(GameContext& context, PuzzleTimeHandler& timeHandler)
    : Puzzle(context, timeHandler, armSettings()), m_derviche(false)
{
}

PuzzleBras::~PuzzleBras()
{
}

void PuzzleBras::resetState()
{
    m_derviche = false;
}
