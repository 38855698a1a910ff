#pragma once
// The talking and idle loops of a speaker's clip: the clip plays on within
// a range of its frames, chosen by the voice's loudness.
class KaSpriteLayout;

// While the sprite's frame animation runs and its frame lies outside the
// range (length frames after start; a frame of -1 lies outside every
// range), the animation goes on within the range. Nothing for a null
// sprite or a range of length 0.
void keepFramesWithin(KaSpriteLayout* sprite, int start, int length);
