#pragma once
// A sound the warp scripts play: a streamed music on "sfx" that the game
// controller keeps by its file, so that a script can stop it, a movie's end
// can level it again and a warp change can carry a loop over. When it
// stops, the warp script hears "OnSoundStopped" with its file, and the
// controller lets it go.
#include "media/KaMusic.h"

class GameWarp;

class GameSound : public KaMusic
{
public:
    explicit GameSound(GameWarp& owner);
    // Its stop no longer reaches the controller.
    ~GameSound() override;

    // The music stopped, at its end or by a stop.
    bool onStopped();

    // The volume the script gave it last.
    float ownVolume;
    // (Re)played in the current warp: a looping sound whose flag a warp
    // change cleared, and that the new warp did not play again, stops.
    bool keep;

private:
    GameSound(const GameSound&) = delete;
    GameSound& operator=(const GameSound&) = delete;

    GameWarp& m_owner;
    KaConnections m_stop;
};
