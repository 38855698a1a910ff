#pragma once
// Objects of the whole program that exist before start-up and outlive
// shutdown; the engine's own (timer, animation and video lists, the pending
// deletions, the engine clock, the path constants) live in the engine, and
// a puzzle's own (the pentacle's element names, the shadow theatre's
// puzzle name) in the puzzle.
#include "scene/KaCamera.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaString.h"

// The name of the last object clicked in a panorama.
extern KaString lastHitObjectName;
// The help slideshow's pictures; an empty name ends the list.
extern const KaString helpPageImageNames[12];
// The camera the sprites of the XML-described GUI draw with: the engine's
// shared 2D camera itself.
extern KaIntrusivePtr<KaCamera>& guiCamera;
