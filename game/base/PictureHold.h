#pragma once
// The pictures of a page's items, kept over their take-down: a page that
// builds its items afresh at each entry holds the pictures of the items it
// takes down until its next take-down or its unload, so that the next
// build finds them registered instead of decoding and uploading them again.
#include "core/KaResourceHold.h"
#include "foundation/KaString.h"
#include "ui/KaLuaGUI.h"

// Holds the picture the GUI's sprite of that name shows; nothing when it
// has no such sprite or the sprite shows nothing.
void keepPicture(KaResourceHold& hold, const KaLuaGUI& gui, const KaString& sprite);
