#include "PuzzleTelephone.h"

#include "base/FrameLoops.h"

PuzzleTelephone::PuzzleTelephone() : shownContact(-1)
{
    setName("PuzzleTelephone");
    setVisible(false);
}

PuzzleTelephone::~PuzzleTelephone()
{
}

PuzzleTelephone::Contact* PuzzleTelephone::contact(const KaString* avatar)
{
    const KaString name = avatar ? *avatar : KaString();
    for (unsigned int i = 0; i < contacts.size(); ++i)
        if (contacts[i].avatar == name)
            return &contacts[i];
    return nullptr;
}

void PuzzleTelephone::hidePerso()
{
    if (shownContact < 0 || unsigned(shownContact) >= contacts.size())
        return;
    Contact& shown = contacts[unsigned(shownContact)];
    if (shown.clip)
        shown.clip->stop();
    if (shown.background)
        shown.background->setVisible(false);
}

void PuzzleTelephone::startSpeaking(const KaString* avatar)
{
    Contact* speaker = contact(avatar);
    if (!speaker)
        return;
    speaker->speaking = true;
    showClip(*speaker, speaker->talkStart, speaker->talkLength);
}

void PuzzleTelephone::stopSpeaking(const KaString* avatar)
{
    Contact* speaker = contact(avatar);
    if (!speaker)
        return;
    speaker->speaking = false;
    showClip(*speaker, speaker->idleStart, speaker->idleLength);
}

void PuzzleTelephone::showSpeakingFrames(const KaString* avatar)
{
    if (Contact* speaker = contact(avatar))
        keepFramesWithin(speaker->clip, speaker->talkStart, speaker->talkLength);
}

void PuzzleTelephone::showIdleFrames(const KaString* avatar)
{
    if (Contact* speaker = contact(avatar))
        keepFramesWithin(speaker->clip, speaker->idleStart, speaker->idleLength);
}

void PuzzleTelephone::showClip(Contact& speaker, int start, int length)
{
    shownContact = int(&speaker - &contacts[0]);
    if (speaker.background)
        speaker.background->setVisible(true);
    if (!speaker.clip)
        return;
    KaFrameAnim& frames = speaker.clip->surface->frameAnimation;
    frames.firstFrame = uint32_t(start);
    frames.frameLimit = length;
    speaker.clip->setVisible(true);
    speaker.clip->playVideo();
}
