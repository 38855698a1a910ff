#pragma once
// A layout showing a picture stretched over its rectangle: a still image,
// an image sequence or a video, through a tiled surface it owns, with
// cropping and frame playback. A pixel-sized sprite takes the size of the
// picture it loads, unless its size was set.
#include <cstdint>

#include "render/Ka3DTexture.h"
#include "codec/KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "KaLayout.h"
#include "foundation/KaPath.h"
#include "scene/KaTiledSurface.h"

class KaSpriteLayout : public KaLayout
{
public:
    // An empty surface, scaled to the initial 1 x 1 size; opaque white.
    KaSpriteLayout();
    // The surface is unloaded and released.
    ~KaSpriteLayout() override;

    // Each loader unloads first and, once a picture shows, sets the ratio
    // from it (and the size, see above). False when nothing could be shown:
    // the sprite then stays empty and keeps its size and ratio.
    virtual bool loadImage(const KaImage& image);
    virtual bool loadTexture(const KaIntrusivePtr<Ka3DTexture>& texture);
    // A path the surface already plays is not loaded again (true).
    virtual bool load(const KaPath& path);
    virtual void unload();
    // Handed to the surface, which does nothing with them.
    virtual void surfaceHook(uint32_t value);
    virtual int32_t surfaceQuery();
    // Frame playback: play takes the frame count and rate of the loaded
    // sequence and starts; resume goes on without refreshing them.
    virtual void play();
    virtual void stop();
    virtual void pause();
    virtual void resume();
    // A video or sequence from its start: the frame count and rate come
    // from its codec, then the frame animation plays.
    void playVideo();

    // The surface's unit square stretched to the size, flipped vertically:
    // picture rows run downwards in the layouts' y-down world.
    void updateMesh() override;
    void updateSize() override;

    bool setName(const KaString& name) override;
    void setSize(const KaVector3f32& size) override;
    void setColor(const KaColor& color) override;
    bool onParentWorldColorChanged() override;
    // The picture, then the children in front of it. A pixel-sized sprite
    // lands on whole pixels.
    void draw() override;
    // Also when its own picture does: opaque, uncropped, unturned and over
    // the centre of every pixel of the main window.
    bool coversWindow(int levels) override;

    // Cropping driven by curve animations, whose setters take their value
    // by reference; the other sides are set on the surface directly.
    void setLeftCropping(const float& fraction);

    bool isSizeSet() const { return m_sizeSet; }

    // Owned for the sprite's whole life.
    KaIntrusivePtr<KaTiledSurface> surface;

protected:
    // The ratio, and the size of an unsized pixel sprite, from the picture.
    void takePicture();

    bool m_sizeSet;
};
