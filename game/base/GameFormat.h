#pragma once
// Formats read from data fill their one "%s" and nothing else: data never
// reaches printf, so a stray "%n" or "%d" in a text file is only text.
#include "foundation/KaString.h"

// The format with its first "%s" replaced by the value and every "%%" by
// "%"; any other "%" stays as it is (the format is logged once). A format
// without "%s" is returned without the value.
KaString fillFormat(const KaString& format, const KaString& value);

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
