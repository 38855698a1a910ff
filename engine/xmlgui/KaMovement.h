#pragma once
// Animations of an older scene object along interpolation curves: position
// components, rotation (radians, like the node), scale in x and y together,
// and opacity. KaMovement2 goes from start values to end values;
// KaMovement3 adds amounts to the object's current values, so each run
// moves it once more.
//
// A movement without a target does nothing: it neither plays nor updates.
#include "scene/KaAnimation.h"
#include "KaI3DObject.h"
#include "scene/KaInterpolation.h"

class TiXmlElement;

enum KaMovementChannel
{
    KaMovementPositionX = 0,
    KaMovementPositionY,
    KaMovementPositionZ,
    KaMovementRotationZ,
    KaMovementScaleXY,
    KaMovementOpacity,
    KaMovementChannelCount
};

class KaMovement2 : public KaAnimation
{
public:
    // A channel with an empty curve is not applied.
    struct Channel
    {
        double start = 0.0;
        double end = 1.0;
        KaInterpolation curve;
    };

    KaMovement2();
    ~KaMovement2() override;

    void resume() override;
    void update(double milliseconds) override;
    virtual void start(KaI3DObject* target);

    // "Duration" (milliseconds) and the channel elements with their
    // "StartValue", "EndValue" and "Interpolation" children.
    void loadXml(const TiXmlElement* element);

    Channel channels[KaMovementChannelCount];
    double duration;
    double time;
    KaI3DObject* target;
    bool finished;
};

class KaMovement3 : public KaAnimation
{
public:
    struct Channel
    {
        float applied = 0.0f;
        float amount = 1.0f;
        KaInterpolation curve;
    };

    KaMovement3();
    ~KaMovement3() override;

    void resume() override;
    void update(double milliseconds) override;
    virtual void start(KaI3DObject* target);

    // As KaMovement2's, with "EndValue" as the amount and no "StartValue".
    void loadXml(const TiXmlElement* element);

    Channel channels[KaMovementChannelCount];
    double duration;
    double time;
    KaI3DObject* target;
    bool finished;
};
