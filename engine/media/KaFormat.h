#pragma once
// Formats read from data (subtitle styles, GUI texts) fill their one "%s"
// and nothing else: data never reaches printf, so a stray "%n" or "%d" in a
// text file is only text.
#include "foundation/KaString.h"

// The format with its first "%s" replaced by the value and every "%%" by
// "%", as printf would write them; any other "%" stays as it is (the format
// is logged once). A format without "%s" is returned without the value, an
// empty one gives an empty text.
KaString KaFillFormat(const KaString& format, const KaString& value);
