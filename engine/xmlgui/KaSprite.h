#pragma once
// A textured quad of the older scene object: a whole texture, or one frame of
// a grid of frames in it. Sprites draw after the layout tree, from the main
// window's after-draw signal, through the shared 2D camera, smallest world z
// first.
#include <cstdint>

#include "Ka3DObject.h"
#include "render/Ka3DTexture.h"
#include "scene/KaCamera.h"
#include "foundation/KaColor.h"
#include "codec/KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "scene/KaMesh.h"
#include "foundation/KaSignal.h"
#include "foundation/KaString.h"
#include "core/KaTimer.h"

class KaScreen;
class TiXmlElement;

class KaSprite : public Ka3DObject
{
public:
    // The screen is kept as the tag. Not drawn before the first setPosition.
    explicit KaSprite(KaScreen* screen);
    ~KaSprite() override;

    // The camera every sprite draws through: orthographic (projection type
    // 4), made on first use. The application (or a test) gives it its
    // bounds and viewport, and may replace it; with none, sprites draw
    // nothing.
    static KaIntrusivePtr<KaCamera>& sharedCamera2D();

    // Stores as the node does, then registers the draw callback again with
    // the priority -z of the world origin, so that sprites draw from the
    // smallest world z to the largest.
    void setPosition(const KaVector3f32& position) override;

    // The texture of the picture at the path (shared through the resource
    // registry), and the sprite sized to it. False when there is none; the
    // size is then left as it was.
    bool load(const KaString& path);
    // The shared texture of the image (made on first use).
    void loadFromImage(const KaImage& image);
    // A "sprite" element: its "scaleCenter" child and its "file" (relative
    // to the folder) and "visible" attributes, names in any case.
    void loadXml(const TiXmlElement* element, const KaString& folder);
    // Drops the texture (also from the quad) and empties the size.
    void unload();

    // The frame of the sequence at the timer's elapsed time. After loopCount
    // complete passes (0: endless) the sequence stops on its last frame.
    void updateFrame();

    // The draw callback; never consumes the signal.
    bool draw();

    KaIntrusivePtr<Ka3DTexture> texture;
    bool visible;
    bool animated;
    bool playing;
    uint32_t currentFrame;
    uint32_t firstFrame;
    uint32_t lastFrame;
    uint32_t frameCount;
    int frameWidth;
    int frameHeight;
    uint32_t framesPerColumn;
    float fps;
    uint32_t loopCount;
    uint32_t loopsDone;
    bool reverse;
    KaTimer timer;
    KaSignal0Param onFinished;
    KaColor color;
    KaMesh mesh;

private:
    // Step 4 of a load: size and frame grid from the texture now held.
    void takeTextureSize();
};
