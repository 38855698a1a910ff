#pragma once
// The volumes read back from the user's files (the options, a saved game's
// music) and the ones the sound page steps: one rule for every reader, so
// that a value nobody meant plays the same wherever it is read.
class TiXmlElement;

// Within 0 to 1; what is not a number is silence.
float usableVolume(float volume);

// The attribute as a volume by that rule: text that is not a number reads
// as 0; an absent attribute gives missing.
float volumeAttribute(const TiXmlElement& element, const char* name, float missing);
