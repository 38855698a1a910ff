#pragma once
// Interface of a node of the 2D user-interface tree: sizes and positions
// derived from the parent, automatic depths and hit testing.
#include <cstdint>

#include "foundation/KaColor.h"
#include "scene/KaI3DObject2.h"
#include "foundation/KaVector.h"

class KaILayout : public virtual KaI3DObject2
{
public:
    // Also the GUI scripts' globals Pixel and Percent. Stored as 32-bit
    // values: anything else read from a script keeps the previous result.
    enum CoordinatesType : int32_t
    {
        Pixel = 0,   // values are pixels
        Percent = 1  // values are fractions of the parent's size
    };
    // Aspect correction of a Percent size.
    enum RatioMode : int32_t
    {
        None = 0,
        LetterBox = 1, // the largest box of the ratio that fits
        PanScan = 2    // the ratio's height, keeping the safe area visible
    };

    ~KaILayout() override {}

    virtual void setAutoZ() = 0;
    virtual void clearAutoZ() = 0;
    virtual bool autoZ() = 0;
    virtual void setUserValue(int32_t value) = 0;
    virtual int32_t userValue() = 0;
    virtual void setSizeType(CoordinatesType type) = 0;
    virtual CoordinatesType sizeType() = 0;
    virtual KaVector3f32 userSize() = 0;
    virtual void setRatio(float ratio) = 0;
    virtual float ratio() = 0;
    virtual void setRatioMode(RatioMode mode) = 0;
    virtual RatioMode ratioMode() = 0;
    virtual void setSafeAreaRatio(float ratio) = 0;
    virtual float safeAreaRatio() = 0;
    virtual void setAnchor(const KaVector3f32& anchor) = 0;
    virtual KaVector3f32 anchor() = 0;
    virtual void setPositionType(CoordinatesType type) = 0;
    virtual CoordinatesType positionType() = 0;
    virtual KaVector3f32 userPosition() = 0;
    virtual void setDebugColor(const KaColor& color) = 0;
    // Window pixel position (origin bottom-left, y up) in this layout's
    // own coordinates (origin at its centre, y down).
    virtual KaVector3f32 mouseToLocal(const KaVector2s32& windowPosition) = 0;
    virtual bool isMouseIn(const KaVector2s32& windowPosition) = 0;
};
