/*
 * Defines the program-wide objects; guiCamera is a reference to KaSprite's own pointer, so
 * assigning through it replaces the camera there as well.
 */
#include "ProgramObjects.h"

#include "xmlgui/KaSprite.h"

KaString lastHitObjectName;
const KaString helpPageImageNames[12] = {
    "/lookAround_0.png",     "/lookAround_1.png",     "/iButton_0.png",
    "/iButton_1.png",        "/pickedUpObject_0.png", "/pickedUpObject_1.png",
    "/pickedUpObject_2.png", "/equipItem_0.png",      "/pickedUpObject2_0.png",
    "/pickedUpObject2_1.png", "/pickedUpObject2_2.png", ""};
KaIntrusivePtr<KaCamera>& guiCamera = KaSprite::sharedCamera2D();
