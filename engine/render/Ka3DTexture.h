#pragma once
// Ka3DTexture: an OpenGL texture made from a KaImage, held as a shared
// resource. The storage has power-of-two sides (at least 8); the texture
// matrix maps texture coordinates 0..1 onto the part of it the picture
// covers, minus the picture's borders, upside down when the image asks.
// Textures made from a picture are registered under the picture's path
// followed by ".3dtex", so all users of one picture share one texture.
//
// A current OpenGL context is needed for every operation that reaches
// OpenGL, construction included.
#include <cstdint>

#include "codec/KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaPath.h"
#include "core/KaResource.h"

class Ka3DTexture : public KaResource
{
public:
    // Stands for "the upload format itself" (GL_RGB or GL_RGBA) as the
    // internal format.
    static const uint32_t sameAsUpload = 0x500;
    static const uint32_t noName = 0xFFFFFFFFu;

    // Makes the OpenGL name (see createGLTexture).
    Ka3DTexture();
    // Deletes the OpenGL name.
    ~Ka3DTexture() override;

    // The registry's loader: the texture of the image at the path. False only
    // when no image can be had.
    bool load(const KaString& path) override;
    // KaImage format of the last upload; 14 when none.
    virtual int32_t format() const { return m_format; }

    // Sizes, borders 0, format 14; makes the OpenGL name when there is none
    // yet, with linear filtering, no mipmaps and edge clamping.
    void createGLTexture();
    void destroyGLTexture();
    // Empties the storage but keeps the name. Always true.
    bool unload();

    bool operator==(const Ka3DTexture& other) const { return m_name == other.m_name; }
    bool operator!=(const Ka3DTexture& other) const { return m_name != other.m_name; }

    // Formats 1, 2, 6, 9 and 11.
    bool hasAlpha() const;
    // Whether every texel a draw can sample is opaque: a format without
    // alpha, or RGBA pixels uploaded with alpha 255 throughout and nothing
    // undefined within a texel past the picture. Kept up to date by the
    // uploads, not worked out when asked.
    bool isOpaque() const { return !hasAlpha() || m_opaque; }

    // Each side rounded up to a power of two, at least 8.
    static void nextPowerOfTwo(int32_t& width, int32_t& height);
    static int32_t nextPowerOfTwo(int32_t side);

    // Takes over the image's sizes, borders, format and flip, (re)allocates
    // the storage and uploads the pixels (formats 5 and 6; also 7 and 13,
    // which have an OpenGL layout). Always true.
    bool loadImage(const KaImage& image);
    // Re-uploads the image's whole buffer at (x, y) in the layout of this
    // texture's format. Nothing for an empty image, or when the image's block
    // is too small for that layout or the rectangle leaves the storage.
    void updateImage(const KaImage& image, int32_t x, int32_t y);
    // Copies the frame buffer, from its lower-left corner, over the storage.
    void copyFromScreen();
    // Binds the texture and makes its matrix the texture matrix (in OpenGL
    // and in the renderer's stack); leaves the model-view mode selected.
    void bind();

    // The shared texture of the image at the path, made and registered on
    // first use. Never empty: a missing picture gives an empty texture.
    static KaIntrusivePtr<Ka3DTexture> makeTexture(const KaPath& path,
                                                   uint32_t internalFormat = sameAsUpload);

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    uint32_t textureWidth() const { return m_textureWidth; }
    uint32_t textureHeight() const { return m_textureHeight; }
    const KaMatrix4x4& textureMatrix() const { return m_matrix; }
    uint32_t glName() const { return m_name; }
    uint32_t internalFormat() const { return m_internalFormat; }
    void setInternalFormat(uint32_t internalFormat) { m_internalFormat = internalFormat; }
    bool isCreated() const { return m_created; }
    bool isLoaded() const { return m_loaded; }

    int32_t leftBorder;
    int32_t rightBorder;
    int32_t bottomBorder;
    int32_t topBorder;
    bool verticalFlip;

private:
    Ka3DTexture(const Ka3DTexture&) = delete;
    Ka3DTexture& operator=(const Ka3DTexture&) = delete;

    // The matrix from the stored sizes and borders, flipped when asked.
    void buildMatrix(bool flip);
    // Whether an RGBA picture of this texture's sizes, uploaded whole, leaves
    // every texel a draw samples opaque.
    bool wholeOpaque(const KaImage& image) const;
    static void setUnpackState();

    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_textureWidth;
    uint32_t m_textureHeight;
    KaMatrix4x4 m_matrix;
    int32_t m_format;
    uint32_t m_name;
    uint32_t m_internalFormat;
    bool m_created;
    bool m_loaded;
    // The alpha of the uploaded RGBA pixels is all 255 (see isOpaque).
    bool m_opaque;
};
