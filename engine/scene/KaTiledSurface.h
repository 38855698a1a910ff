#pragma once
// The scene node that shows a picture: a still image, a texture, an image
// sequence or a video. It is a model without bones whose meshes it builds
// itself, one flat textured quad per tile of a tiled texture, so that the
// whole picture covers the unit square centred on the node's origin (row 0
// of the tiles, the picture's bottom, at y = -0.5). Sequences and videos
// keep their codec open; a frame animation steps the frames, and each new
// frame is decoded into the tiles in place. Four cropping fractions cut a
// margin off each side without squashing the rest.
//
// The tiled textures the loaders make are registered under the picture's
// path followed by ".tt" and shared by every surface showing that picture.
// Main thread only: loading, decoding and drawing need the GL context.
#include <cstdint>

#include "render/Ka3DTexture.h"
#include "foundation/KaColor.h"
#include "KaFrameAnim.h"
#include "codec/KaIVideoCodec.h"
#include "codec/KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "KaModel.h"
#include "foundation/KaPath.h"
#include "render/KaTiledTexture.h"

class KaTiledSurface : public KaModel
{
public:
    // Subscribes to the frame animation's frame changes.
    KaTiledSurface();
    // Unloads first.
    ~KaTiledSurface() override;

    // The picture at the path through the codec the factory picks. False
    // when no codec takes the path, or when its pixels have no format (14).
    // True, with nothing to show (isLoaded false), when the codec cannot
    // open the file. A picture already registered is shared, without a
    // codec.
    bool load(const KaString& path) override;
    // Shows the image (its tiles registered under its path + ".tt").
    virtual bool loadImage(const KaImage& image);
    // Shows the texture as one tile. False, and nothing shown, for a null
    // texture.
    virtual bool loadTexture(const KaIntrusivePtr<Ka3DTexture>& texture);
    // Deletes the codec, drops the tiles and the meshes. The path, the
    // cropping, the colour key and the frame animation stay.
    virtual void unload();
    // Refreshes the tiles from the image (in place when it has the picture's
    // size) and rebuilds the meshes.
    virtual void updateImage(const KaImage& image);
    // Kept for the owner's calls; they do nothing.
    virtual void ignoreValue(uint32_t value);
    virtual uint32_t returnOne();
    // With a codec open: the frame animation takes its frame count and rate,
    // then plays.
    virtual void start();
    virtual void stop();
    virtual void pause();
    virtual void play();
    // With a codec open: hands it the colour-key switch, colour and
    // tolerance.
    virtual void applyColorKey();
    virtual void doNothing();

    // A tiled texture with at least one tile is set.
    bool isLoaded() const;
    // The model's drawing, when loaded.
    void draw() override;

    // The step every loader ends with: the meshes become one per tile, the
    // node is named after the tiled texture, the meshes are built. Null
    // empties the meshes.
    void setTiledTexture(const KaIntrusivePtr<KaTiledTexture>& tiled);
    // One quad per tile, cut by the cropping. Nothing without tiles.
    void buildTileMeshes();
    void setLeftCropping(float fraction);
    void setRightCropping(float fraction);
    void setTopCropping(float fraction);
    void setBottomCropping(float fraction);
    // The frame animation's handler: decodes its current frame into the
    // tiles. Never consumes the signal.
    bool onFrameChanged();

    // The image a frame is decoded into: the codec's format and size, with
    // a buffer 4 pixels wider and taller, or the size's power of two when
    // that is smaller.
    static bool createFrameImage(KaImage& image, int32_t format, uint32_t width, uint32_t height);

    const KaIntrusivePtr<KaTiledTexture>& tiledTexture() const { return m_tiledTexture; }
    // Picture size of the tiled texture; 0 without one.
    uint32_t pictureWidth() const;
    uint32_t pictureHeight() const;
    // The file or image last loaded (not changed by loadTexture).
    const KaPath& path() const { return m_path; }
    // Whether a codec is open, so that there are frames to play.
    bool hasFrames() const { return codec != nullptr; }

    // Copied into every tile mesh's queueTransparent: the transparent queue
    // then sorts each triangle by itself.
    bool perTriangle;
    // Fractions of the picture cut off at each side (top: the end of the
    // stored rows).
    float leftCropping;
    float rightCropping;
    float topCropping;
    float bottomCropping;
    // Owned; open while a picture loaded by path can play.
    KaIVideoCodec* codec;
    // The codec's pixel format.
    int32_t format;
    bool colorKeyEnabled;
    float keyTolerance;
    KaColor keyColor;
    KaFrameAnim frameAnimation;

private:
    // Decodes one frame of the codec into a fresh frame image, then names
    // the image after the surface's path; false when the codec fails.
    bool decodeFrame(uint32_t frame, KaImage& image);

    KaIntrusivePtr<KaTiledTexture> m_tiledTexture;
    KaPath m_path;
};
