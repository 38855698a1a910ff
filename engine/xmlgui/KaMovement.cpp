/*
 * Drives up to six properties of one object from elapsed time. loadXml fills the duration and the
 * channels, start sets the target and begins playing, and each update turns the time into a curve
 * value per channel and writes the result to the target. KaMovement2 writes absolute values;
 * KaMovement3 adds only the difference from what it has already added, so other changes to the
 * object survive. The end takes two updates: one applies the final values and sets finished, the
 * next stops and calls onFinished.
 */
#include "KaMovement.h"

#include <tinyxml.h>

#include "KaXmlValue.h"

namespace {

// Indexed by KaMovementChannel, so the order must be that of the enum. A missing entry would be a
// null pointer, not a compile error.
const char* const kChannelTags[KaMovementChannelCount] = {
    "PositionX", "PositionY", "PositionZ", "RotationZ", "ScaleXY", "Opacity"};

// The element's text as a real; 0 when it has none.
double textValue(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return KaXmlReal(text, element ? element->Value() : nullptr);
}

// The elapsed time of an update: never negative, at most the duration.
// Sets finished when the duration is reached.
double clampTime(double milliseconds, double duration, bool& finished)
{
    double t = milliseconds < 0.0 ? 0.0 : milliseconds;
    // A duration of 0 finishes on the first update, with t at 0.
    if (duration <= t) {
        finished = true;
        t = duration;
    }
    return t;
}

bool applied(const KaInterpolation& curve)
{
    return curve.samples.size() != 0;
}

} // namespace

// ---------------------------------------------------------------------------
// KaMovement2

KaMovement2::KaMovement2() : duration(0.0), time(0.0), target(nullptr), finished(false)
{
}

KaMovement2::~KaMovement2()
{
}

void KaMovement2::start(KaI3DObject* object)
{
    target = object;
    finished = false;
    if (target)
        play();
}

void KaMovement2::resume()
{
    if (!target)
        return;
    // finished stays set after the end; unless it is cleared, the next update would only stop the
    // movement again.
    finished = false;
    play();
}

void KaMovement2::update(double milliseconds)
{
    if (!target)
        return;
    if (finished) {
        // Stopping comes before the call, so a handler that starts the movement again does not
        // have it stopped right after.
        stop();
        onFinished.call();
        return;
    }
    time = clampTime(milliseconds, duration, finished);

    float value[KaMovementChannelCount];
    bool on[KaMovementChannelCount];
    for (int c = 0; c < KaMovementChannelCount; ++c) {
        const Channel& channel = channels[c];
        on[c] = applied(channel.curve);
        const float f = on[c] ? float(channel.curve.interpole(time, duration)) : 0.0f;
        // A curve value of 0 gives the start and 1 the end: from 100 to 300, 0.25 gives 150.
        value[c] = float(channel.start + double(f) * (channel.end - channel.start));
    }

    // The whole position is read first, so that components without a curve keep the target's own
    // value.
    KaVector3f32 p = target->position();
    if (on[KaMovementPositionX])
        p.x = value[KaMovementPositionX];
    if (on[KaMovementPositionY])
        p.y = value[KaMovementPositionY];
    if (on[KaMovementPositionZ])
        p.z = value[KaMovementPositionZ];
    target->setPosition(p);
    if (on[KaMovementRotationZ])
        target->setRotation(value[KaMovementRotationZ]);
    if (on[KaMovementScaleXY]) {
        const float z = target->scale().z;
        target->setScale(KaVector3f32(value[KaMovementScaleXY], value[KaMovementScaleXY], z));
    }
    if (on[KaMovementOpacity])
        target->setOpacity(value[KaMovementOpacity]);
}

void KaMovement2::loadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    // Absent elements leave their fields as they are, so a fresh channel with only an
    // "Interpolation" runs from 0 to 1.
    if (const TiXmlElement* d = element->FirstChildElement("Duration"))
        duration = textValue(d);
    for (int c = 0; c < KaMovementChannelCount; ++c) {
        const TiXmlElement* e = element->FirstChildElement(kChannelTags[c]);
        if (!e)
            continue;
        Channel& channel = channels[c];
        if (const TiXmlElement* s = e->FirstChildElement("StartValue"))
            channel.start = textValue(s);
        if (const TiXmlElement* v = e->FirstChildElement("EndValue"))
            channel.end = textValue(v);
        if (const TiXmlElement* i = e->FirstChildElement("Interpolation"))
            channel.curve.loadFromXmlText(i);
    }
}

// ---------------------------------------------------------------------------
// KaMovement3

KaMovement3::KaMovement3() : duration(0.0), time(0.0), target(nullptr), finished(false)
{
}

KaMovement3::~KaMovement3()
{
}

void KaMovement3::start(KaI3DObject* object)
{
    target = object;
    finished = false;
    // A new run has added nothing yet. With 50 left over from the last run, a first value of 10
    // would move the object by -40.
    for (Channel& channel : channels)
        channel.applied = 0.0f;
    if (target)
        play();
}

void KaMovement3::resume()
{
    if (!target)
        return;
    // Unlike start, this keeps each channel's applied amount, as the same run goes on; zeroing it
    // would add the part already covered a second time.
    finished = false;
    play();
}

void KaMovement3::update(double milliseconds)
{
    if (!target)
        return;
    if (finished) {
        stop();
        onFinished.call();
        return;
    }
    time = clampTime(milliseconds, duration, finished);

    float delta[KaMovementChannelCount];
    bool on[KaMovementChannelCount];
    for (int c = 0; c < KaMovementChannelCount; ++c) {
        Channel& channel = channels[c];
        on[c] = applied(channel.curve);
        delta[c] = 0.0f;
        if (!on[c])
            continue;
        // With an amount of 50, curve values of 0.2, 0.5 and 1 give totals of 10, 25 and 50, and
        // so steps of 10, 15 and 25.
        const float now = float(channel.curve.interpole(time, duration)) * channel.amount;
        delta[c] = now - channel.applied;
        channel.applied = now;
    }

    KaVector3f32 p = target->position();
    if (on[KaMovementPositionX])
        p.x += delta[KaMovementPositionX];
    if (on[KaMovementPositionY])
        p.y += delta[KaMovementPositionY];
    if (on[KaMovementPositionZ])
        p.z += delta[KaMovementPositionZ];
    target->setPosition(p);
    if (on[KaMovementRotationZ])
        target->setRotation(target->rotation() + delta[KaMovementRotationZ]);
    if (on[KaMovementScaleXY]) {
        const KaVector3f32 s = target->scale();
        target->setScale(KaVector3f32(s.x + delta[KaMovementScaleXY], s.y + delta[KaMovementScaleXY], s.z));
    }
    if (on[KaMovementOpacity])
        target->setOpacity(target->opacity() + delta[KaMovementOpacity]);
}

void KaMovement3::loadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    if (const TiXmlElement* d = element->FirstChildElement("Duration"))
        duration = textValue(d);
    for (int c = 0; c < KaMovementChannelCount; ++c) {
        const TiXmlElement* e = element->FirstChildElement(kChannelTags[c]);
        if (!e)
            continue;
        Channel& channel = channels[c];
        if (const TiXmlElement* v = e->FirstChildElement("EndValue"))
            channel.amount = float(textValue(v));
        if (const TiXmlElement* i = e->FirstChildElement("Interpolation"))
            channel.curve.loadFromXmlText(i);
    }
}
