/*
 * Builds the names of a series, counted from 0, and its picture paths, where the number is padded
 * to four digits.
 */
#include "PuzzleSeries.h"

#include "base/GuiLookup.h"
#include "foundation/KaPath.h"

KaArray<KaString> numberedNames(const char* stem, int count)
{
    KaArray<KaString> names;
    for (int i = 0; i < count; ++i)
        names.pushBack(numberedName(stem, i));
    return names;
}

KaString seriesPicture(const KaString& stem, int number)
{
    KaString path;
    path.format("%s%.4d.png", stem.c_str(), number);
    return KaPath(path);
}
