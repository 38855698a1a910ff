#pragma once
// The orientation plank overlay: two planks that would close over the
// screen while a handheld display turns. Nothing starts it on a desktop; it
// stays the last child of the application's orientation layout, so the
// screens inserted before it lie beneath it.
#include "ui/KaLayout.h"
#include "ui/KaLuaGUI.h"

class RotationAnim : public KaLayout
{
public:
    RotationAnim();
    ~RotationAnim() override;

    KaLuaGUI gui;
};
