#include "FadeTransition.h"

FadeTransition::FadeTransition()
{
    setName("fadeTransition");
    setSizeType(Percent);
    setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
    // Shown only while a fade runs.
    setVisible(false);
}

FadeTransition::~FadeTransition()
{
}
