#include "GameSound.h"

#include "GameWarp.h"

GameSound::GameSound(GameWarp& owner) : ownVolume(1.0f), keep(false), m_owner(owner)
{
    m_stop.add(onStop, this, &GameSound::onStopped, 0.0f);
}

GameSound::~GameSound()
{
    // The music stops in its own destructor, when this part is gone.
    m_stop.clear();
}

bool GameSound::onStopped()
{
    m_owner.warpScript.execute("OnSoundStopped", KaVariant(KaString(filePath())));
    m_owner.forgetSound(this);
    return false;
}
