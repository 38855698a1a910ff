#include "Ka3DTexture.h"

#include <cstring>
#include <vector>

#include <GL/gl.h>

#include "foundation/KaLog.h"
#include "KaRenderer.h"

namespace {

// OpenGL layout of the image formats that have one; 0 for the others.
GLenum uploadFormat(int32_t format)
{
    switch (format) {
    case KaImage::RGB:
        return GL_RGB;
    case KaImage::RGBA:
        return GL_RGBA;
    case KaImage::BGR:
        return GL_BGR;
    case KaImage::Grey:
        return GL_LUMINANCE;
    default:
        return 0;
    }
}

KaPath texturePath(const KaString& path)
{
    KaPath name(path);
    name.append(".3dtex");
    return name;
}

// Whether the image's block holds a whole buffer of pixels in the layout of
// 'format'.
bool holdsBuffer(const KaImage& image, int32_t format)
{
    const uint64_t needed = uint64_t(image.bufferWidth()) * image.bufferHeight()
                            * (KaImage::bitsPerPixel(format) / 8);
    return image.pixels() && needed != 0 && needed <= image.byteSize();
}

// Filtering at a picture's far edges reads the texel past them: where the
// storage goes on beyond the block, its last column and row are repeated
// there, or a line of undefined texels shows along a tile's edge.
void uploadEdges(const KaImage& image, int32_t format, GLenum layout, uint32_t textureWidth, uint32_t textureHeight)
{
    const uint32_t w = image.bufferWidth(), h = image.bufferHeight();
    const size_t bytes = size_t(KaImage::bitsPerPixel(format) / 8);
    if (w == 0 || h == 0 || bytes == 0)
        return;
    const uint8_t* pixels = image.pixels();
    const bool column = textureWidth > w, row = textureHeight > h;
    if (column) {
        std::vector<uint8_t> edge(size_t(h) * bytes);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(&edge[size_t(y) * bytes], pixels + (size_t(y) * w + (w - 1)) * bytes, bytes);
        glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(w), 0, 1, GLsizei(h), layout, GL_UNSIGNED_BYTE, edge.data());
    }
    if (row) {
        const size_t count = size_t(w) + (column ? 1 : 0);
        std::vector<uint8_t> edge(count * bytes);
        std::memcpy(edge.data(), pixels + size_t(h - 1) * w * bytes, size_t(w) * bytes);
        if (column)
            std::memcpy(&edge[size_t(w) * bytes], pixels + (size_t(h - 1) * w + (w - 1)) * bytes, bytes);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(h), GLsizei(count), 1, layout, GL_UNSIGNED_BYTE, edge.data());
    }
}

// Whether every alpha byte of an RGBA buffer is 255, margins included.
bool alphaFull(const KaImage& image)
{
    const uint8_t* p = image.pixels();
    const uint64_t count = uint64_t(image.bufferWidth()) * image.bufferHeight();
    for (uint64_t i = 0; i < count; ++i)
        if (p[i * 4 + 3] != 255)
            return false;
    return true;
}

} // namespace

Ka3DTexture::Ka3DTexture()
    : leftBorder(0),
      rightBorder(0),
      bottomBorder(0),
      topBorder(0),
      verticalFlip(false),
      m_width(0),
      m_height(0),
      m_textureWidth(0),
      m_textureHeight(0),
      m_format(KaImage::None),
      m_name(noName),
      m_internalFormat(sameAsUpload),
      m_created(false),
      m_loaded(false),
      m_opaque(false)
{
    createGLTexture();
}

Ka3DTexture::~Ka3DTexture()
{
    destroyGLTexture();
}

void Ka3DTexture::createGLTexture()
{
    m_width = m_height = 0;
    m_textureWidth = m_textureHeight = 0;
    leftBorder = rightBorder = bottomBorder = topBorder = 0;
    m_format = KaImage::None;
    verticalFlip = false;
    m_loaded = false;
    m_opaque = false;
    if (m_created)
        return;

    GLuint name = noName;
    glGenTextures(1, &name);
    m_name = name;
    // Without a context nothing is made and the name is left as it was.
    if (m_name == noName)
        return;
    m_created = true;
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Ka3DTexture::destroyGLTexture()
{
    if (m_created) {
        GLuint name = m_name;
        glDeleteTextures(1, &name);
    }
    m_created = false;
    m_loaded = false;
}

bool Ka3DTexture::unload()
{
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    m_loaded = false;
    m_opaque = false;
    return true;
}

bool Ka3DTexture::hasAlpha() const
{
    const int32_t f = format();
    return f == KaImage::Alpha8 || f == KaImage::Alpha8b || f == KaImage::RGBA || f == KaImage::PVRTC2RGBA
           || f == KaImage::PVRTC4RGBA;
}

int32_t Ka3DTexture::nextPowerOfTwo(int32_t side)
{
    // Shifts in unsigned arithmetic: the same bits as arithmetic shifts for
    // every side that fits, and no overflow for the others.
    uint32_t m = uint32_t(side) - 1u;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    m += 1u;
    const int32_t result = int32_t(m);
    return result < 8 ? 8 : result;
}

void Ka3DTexture::nextPowerOfTwo(int32_t& width, int32_t& height)
{
    width = nextPowerOfTwo(width);
    height = nextPowerOfTwo(height);
}

void Ka3DTexture::buildMatrix(bool flip)
{
    const float w = float(m_width);
    const float h = float(m_height);
    const float l = float(leftBorder);
    const float r = float(rightBorder);
    const float b = float(bottomBorder);
    const float t = float(topBorder);

    KaMatrix4x4 m;
    if (m_textureWidth != 0 && m_textureHeight != 0)
        m.scale(KaVector3f32(w / float(m_textureWidth), h / float(m_textureHeight), 1.0f));
    // An empty picture has no borders to cut: keep the matrix finite.
    if (m_width != 0 && m_height != 0) {
        m.translate(KaVector3f32(l / w, b / h, 0.0f));
        m.scale(KaVector3f32(1.0f - (l + r) / w, 1.0f - (b + t) / h, 1.0f));
    }
    if (flip) {
        m.translate(KaVector3f32(0.0f, 1.0f, 0.0f));
        m.scale(KaVector3f32(1.0f, -1.0f, 1.0f));
    }
    m_matrix = m;
}

void Ka3DTexture::setUnpackState()
{
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

bool Ka3DTexture::loadImage(const KaImage& image)
{
    setPath(texturePath(image.resourcePath()));

    m_width = image.width();
    m_height = image.height();
    leftBorder = image.leftBorder;
    rightBorder = image.rightBorder;
    bottomBorder = image.bottomBorder;
    topBorder = image.topBorder;
    m_format = image.format();
    verticalFlip = image.verticalFlip;

    int32_t textureWidth = int32_t(image.bufferWidth());
    int32_t textureHeight = int32_t(image.bufferHeight());
    nextPowerOfTwo(textureWidth, textureHeight);
    m_textureWidth = uint32_t(textureWidth);
    m_textureHeight = uint32_t(textureHeight);

    glBindTexture(GL_TEXTURE_2D, m_name);
    setUnpackState();

    const GLenum layout = uploadFormat(m_format);
    if (layout != 0 && holdsBuffer(image, m_format)) {
        const GLint internal =
            m_internalFormat == sameAsUpload ? GLint(layout == GL_BGR ? GL_RGB : layout)
                                             : GLint(m_internalFormat);
        // Storage once, without data, then the pixels straight from the block.
        glTexImage2D(GL_TEXTURE_2D, 0, internal, textureWidth, textureHeight, 0, layout,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(image.bufferWidth()),
                        GLsizei(image.bufferHeight()), layout, GL_UNSIGNED_BYTE, image.pixels());
        uploadEdges(image, m_format, layout, m_textureWidth, m_textureHeight);
        m_opaque = m_format == KaImage::RGBA && wholeOpaque(image);
    } else {
        m_opaque = false;
        if (m_format != KaImage::None)
            KaLog("[Ka3DTexture::loadImage] Pixels of format %d are not uploaded: %s\n", m_format,
                  image.resourcePath().c_str());
    }

    buildMatrix(verticalFlip);
    m_loaded = true;
    return true;
}

void Ka3DTexture::updateImage(const KaImage& image, int32_t x, int32_t y)
{
    if (image.width() == 0 || image.height() == 0)
        return;
    setPath(texturePath(image.resourcePath()));
    glBindTexture(GL_TEXTURE_2D, m_name);
    setUnpackState();

    // The texture's format decides the layout; the image must hold that many
    // bytes, and the rectangle must lie in the storage.
    const GLenum layout = uploadFormat(m_format);
    if (layout == 0)
        return;
    if (!holdsBuffer(image, m_format) || x < 0 || y < 0
        || uint64_t(x) + image.bufferWidth() > m_textureWidth
        || uint64_t(y) + image.bufferHeight() > m_textureHeight) {
        KaLog("[Ka3DTexture::updateImage] %ux%u pixels at (%d, %d) do not fit: %s\n",
              image.bufferWidth(), image.bufferHeight(), x, y, resourcePath().c_str());
        return;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, GLsizei(image.bufferWidth()),
                    GLsizei(image.bufferHeight()), layout, GL_UNSIGNED_BYTE, image.pixels());
    if (m_format != KaImage::RGBA)
        return;
    // A new picture of the same size (a video's next frame) decides alone;
    // a part can only keep the texture opaque or end that.
    const bool whole = x == 0 && y == 0 && image.width() == m_width && image.height() == m_height;
    m_opaque = whole ? wholeOpaque(image) : m_opaque && alphaFull(image);
}

bool Ka3DTexture::wholeOpaque(const KaImage& image) const
{
    // Filtering reads a texel past the picture's far edges: that one must be
    // uploaded too, or be clamped to.
    const bool edgesDefined = (image.bufferWidth() > m_width || m_width == m_textureWidth) &&
                              (image.bufferHeight() > m_height || m_height == m_textureHeight);
    return edgesDefined && alphaFull(image);
}

void Ka3DTexture::copyFromScreen()
{
    buildMatrix(false);
    bind();
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, GLsizei(m_textureWidth),
                        GLsizei(m_textureHeight));
}

void Ka3DTexture::bind()
{
    glBindTexture(GL_TEXTURE_2D, m_name);
    KaRenderer* renderer = KaRenderer::instance();
    renderer->setMatrixMode(2);
    renderer->loadCurrentMatrix(m_matrix);
    renderer->loadMatrix(m_matrix.m);
    renderer->setMatrixMode(1);
}

bool Ka3DTexture::load(const KaString& path)
{
    KaIntrusivePtr<KaImage> image = KaResourceManager::instance()->getResource<KaImage>(KaPath(path));
    if (!image)
        return false;
    loadImage(*image);
    // The image may carry the name of the file it was read from; the
    // texture keeps the requested one.
    setPath(texturePath(path));
    return true;
}

KaIntrusivePtr<Ka3DTexture> Ka3DTexture::makeTexture(const KaPath& path, uint32_t internalFormat)
{
    KaResourceManager* registry = KaResourceManager::instance();
    const KaPath name = texturePath(path);
    // Only a texture under that name is shared; another kind of resource
    // there is not one.
    if (Ka3DTexture* shared = dynamic_cast<Ka3DTexture*>(registry->find(name)))
        return KaIntrusivePtr<Ka3DTexture>(shared);

    KaPath imagePath(path);
    imagePath.normalize();
    KaIntrusivePtr<KaImage> image = registry->getResource<KaImage>(imagePath);
    if (!image) {
        // Not registered: it goes with this pointer.
        image = KaIntrusivePtr<KaImage>(new KaImage());
        image->load(path);
    }

    KaIntrusivePtr<Ka3DTexture> texture(new Ka3DTexture());
    texture->setInternalFormat(internalFormat);
    texture->loadImage(*image);
    texture->setPath(name);
    registry->addResource(texture.get());
    return texture;
}
