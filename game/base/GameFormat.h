#pragma once
// Formats read from data that a game screen fills with numbers, and the
// localised texts the screens show. Data never reaches printf: a format of
// one "%s" is filled by KaFillFormat (media/KaFormat.h).
#include "foundation/KaString.h"

// True when the format holds exactly two "%d" and no other directive but
// "%%": the only shape a score line from data may take.
bool isTwoIntegerFormat(const KaString& format);
// The format with its two "%d" replaced by first and second, in this order,
// and "%%" by "%". Any other format is logged and the two numbers are given
// plainly, "first second".
KaString fillTwoIntegers(const KaString& format, int first, int second);

class LocFile;
// The localised text of an id; empty when the table lacks it, logged once
// per caller and id ("[<who>] no text for the id ...").
KaString localisedText(const LocFile& texts, const KaString& id, const char* who);
