// The game sounds the warp scripts play, and the random-sound lists, each
// of which plays one of its files chosen by weight and the next as soon as
// it ends.
#include "GameWarp.h"

#include "GameSound.h"
#include "foundation/KaLog.h"
#include "media/KaSoundManager.h"
#include "platform/KaRand.h"

GameWarp::RandomSoundList::RandomSoundList(GameWarp& owner, const KaString& listName)
    : used(false), name(listName), m_owner(owner)
{
    music.setChannelName("sfx");
}

GameWarp::RandomSoundList::~RandomSoundList()
{
    music.onStop.remove(this, &RandomSoundList::onSoundStopped, 0.0f);
}

bool GameWarp::RandomSoundList::onSoundStopped()
{
    music.onStop.remove(this, &RandomSoundList::onSoundStopped, 0.0f);
    m_owner.playRandomSound(name);
    return false;
}

void GameWarp::playSound(const KaString& path, int loopCount, float volume)
{
    const KaPath file(path);
    GameSound* sound = nullptr;
    // Only a sound a warp change marked is taken again: a second play of a
    // file within one warp is a second sound.
    for (unsigned int i = 0; i < gameSounds.size() && !sound; ++i)
        if (!gameSounds[i]->keep && gameSounds[i]->filePath() == file)
            sound = gameSounds[i];
    if (!sound) {
        sound = new GameSound(*this);
        sound->load(file);
        sound->setChannelName("sfx");
        gameSounds.pushBack(sound);
    }
    sound->setLoop(loopCount == -1);
    sound->ownVolume = volume;
    sound->volume(volume);
    sound->keep = true;
    // A sound that plays already goes on without a gap. One that cannot
    // play (no file, no output) is over at once: kept, it would only pile
    // up.
    if (!sound->play() && loopCount != -1)
        forgetSound(sound);
}

void GameWarp::stopSound(const KaString& path)
{
    const KaPath file(path);
    // A playing sound of the file before one that has ended and waits for
    // the sound manager to notice.
    GameSound* sound = nullptr;
    for (unsigned int i = 0; i < gameSounds.size() && !sound; ++i)
        if (gameSounds[i]->filePath() == file && gameSounds[i]->isPlaying())
            sound = gameSounds[i];
    for (unsigned int i = 0; i < gameSounds.size() && !sound; ++i)
        if (gameSounds[i]->filePath() == file)
            sound = gameSounds[i];
    if (sound) {
        // Its stop runs "OnSoundStopped" and lets it go.
        sound->stop();
        forgetSound(sound);
    }
    KaSoundManager::instance()->stopSound(path);
}

void GameWarp::forgetSound(GameSound* sound)
{
    if (gameSounds.remove(sound))
        sound->deleteLater();
}

void GameWarp::addRandomSound(const KaString& listName, const KaString& path, float weight, float volume)
{
    RandomSoundLists::iterator it = randomSoundLists.find(listName);
    if (it == randomSoundLists.end())
        it = randomSoundLists.insert(std::make_pair(listName, new RandomSoundList(*this, listName))).first;
    RandomSound entry;
    entry.path = path;
    entry.weight = weight;
    entry.volume = volume;
    it->second->entries.pushBack(entry);
}

void GameWarp::playRandomSound(const KaString& listName)
{
    RandomSoundLists::iterator it = randomSoundLists.find(listName);
    if (it == randomSoundLists.end()) {
        KaLog("GameWarp::playRandomSound: can't find sound list %s\n", listName.c_str());
        return;
    }
    RandomSoundList& list = *it->second;
    list.used = true;
    float total = 0.0f;
    for (unsigned int i = 0; i < list.entries.size(); ++i)
        total += list.entries[i].weight;
    // One sound at a time.
    if (list.music.isPlaying())
        return;

    // The engine's generator gives 0 to 32767, as the formula expects.
    const float r = float(double(kaRand()) * 3.0517578125e-05 * double(total));
    const RandomSound* chosen = nullptr;
    float sum = 0.0f;
    for (unsigned int i = 0; i < list.entries.size() && !chosen; ++i) {
        sum += list.entries[i].weight;
        if (sum > r)
            chosen = &list.entries[i];
    }
    if (!chosen)
        return;

    // Connected exactly once.
    list.music.onStop.remove(&list, &RandomSoundList::onSoundStopped, 0.0f);
    list.music.onStop.add(&list, &RandomSoundList::onSoundStopped, 0.0f);
    list.music.load(chosen->path);
    list.music.setLoop(false);
    list.music.volume(chosen->volume);
    list.music.play();
}

void GameWarp::stopRandomSound(const KaString& listName)
{
    RandomSoundLists::iterator it = randomSoundLists.find(listName);
    if (it == randomSoundLists.end()) {
        KaLog("GameWarp::stopRandomSound: can't find sound list %s\n", listName.c_str());
        return;
    }
    RandomSoundList& list = *it->second;
    if (list.entries.size() == 0)
        return;
    list.music.onStop.remove(&list, &RandomSoundList::onSoundStopped, 0.0f);
    list.music.stop();
}
