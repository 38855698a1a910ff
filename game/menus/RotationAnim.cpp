#include "RotationAnim.h"

RotationAnim::RotationAnim()
{
    setName("rotationAnim");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
}

RotationAnim::~RotationAnim()
{
    gui.unload();
}
