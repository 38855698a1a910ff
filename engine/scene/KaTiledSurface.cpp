/*
 * Turns a picture into tiles and the tiles into flat quads. Each loader unloads what was there,
 * looks for tiles already registered under the picture's name, makes and registers them if there
 * are none, and hands the result to setTiledTexture, which sizes the mesh array and calls
 * buildTileMeshes. Only load opens a codec, and only when the tiles were not registered yet. From
 * then on a frame change runs onFrameChanged, decodeFrame and updateImage, which ends in
 * setTiledTexture again. The codec pointer is the switch for playback: while it is null, start and
 * onFrameChanged do nothing.
 */
#include "KaTiledSurface.h"

#include "core/KaCore.h"
#include "foundation/KaLog.h"
#include "core/KaResource.h"

namespace {

KaPath tiledName(const KaString& path)
{
    KaPath name(path);
    name.append(".tt");
    return name;
}

// The registered tiled texture of that name, if there is one. Looked up
// only: a name is no file to load a missing one from.
KaIntrusivePtr<KaTiledTexture> registeredTiles(const KaPath& name)
{
    // A linear walk over every registered resource; the cast skips those of other types, so a
    // different kind of resource with the same path is not returned.
    const KaArray<KaResource*>& registered = KaResourceManager::instance()->resources();
    for (unsigned i = 0; i < registered.size(); ++i) {
        KaTiledTexture* tiled = dynamic_cast<KaTiledTexture*>(registered[i]);
        if (tiled && tiled->resourcePath() == name)
            return KaIntrusivePtr<KaTiledTexture>(tiled);
    }
    return KaIntrusivePtr<KaTiledTexture>();
}

float largest(float a, float b)
{
    return a > b ? a : b;
}

float smallest(float a, float b)
{
    return a < b ? a : b;
}

} // namespace

KaTiledSurface::KaTiledSurface()
    : perTriangle(true),
      leftCropping(0.0f),
      rightCropping(0.0f),
      topCropping(0.0f),
      bottomCropping(0.0f),
      codec(nullptr),
      format(KaImage::None),
      colorKeyEnabled(false),
      keyTolerance(0.0f),
      keyColor(0, 0, 0, 255)
{
    // The destructor removes the handler with these same arguments, so the two calls have to be
    // changed together.
    frameAnimation.onFrameChanged.add(this, &KaTiledSurface::onFrameChanged, 0.0f);
}

KaTiledSurface::~KaTiledSurface()
{
    unload();
    frameAnimation.onFrameChanged.remove(this, &KaTiledSurface::onFrameChanged, 0.0f);
}

bool KaTiledSurface::createFrameImage(KaImage& image, int32_t imageFormat, uint32_t width, uint32_t height)
{
    // Sides beyond what an image may have are left to create to refuse.
    const uint32_t side = 0x40000000u;
    // The limit is 2 to the power 30, the largest power of two an int32_t holds, so the casts
    // below cannot turn negative. Only the buffer size is computed from the limited values; create
    // still gets the real width and height.
    const uint32_t w = width < side ? width : side;
    const uint32_t h = height < side ? height : side;
    const uint32_t widthPower = uint32_t(Ka3DTexture::nextPowerOfTwo(int32_t(w)));
    const uint32_t heightPower = uint32_t(Ka3DTexture::nextPowerOfTwo(int32_t(h)));
    // A width of 100 has the power 128 and gets a buffer of 104; a width of 126 would need 130, so
    // it gets 128.
    const uint32_t bufferWidth = w + 4 < widthPower ? w + 4 : widthPower;
    const uint32_t bufferHeight = h + 4 < heightPower ? h + 4 : heightPower;
    return image.create(imageFormat, width, height, bufferWidth, bufferHeight);
}

bool KaTiledSurface::decodeFrame(uint32_t frame, KaImage& image)
{
    // The image is created anew for each frame, with the codec's current size, and the codec then
    // fills it.
    if (!createFrameImage(image, format, codec->width(), codec->height()))
        return false;
    if (!codec->update(frame, image))
        return false;
    // The tiles are named after the file the surface shows, whatever the
    // codec called the frame (a sequence's frame file, or nothing): that is
    // the name the registry and the node go by.
    image.setPath(m_path);
    return true;
}

bool KaTiledSurface::load(const KaString& path)
{
    unload();
    m_path = path;
    const KaPath name = tiledName(m_path);
    KaIntrusivePtr<KaTiledTexture> shared = registeredTiles(name);
    if (shared) {
        // Sharing ends here with codec still null, so this surface has no frames of its own to
        // play.
        setTiledTexture(shared);
        return true;
    }

    KaCore::instance();
    codec = KaIVideoCodec::create(m_path);
    if (!codec)
        return false;
    // The key is handed over before the file is opened and frame 0 decoded, so the codec knows it
    // from the first picture on.
    applyColorKey();
    KaIntrusivePtr<KaTiledTexture> tiled(new KaTiledTexture());
    if (!codec->loadFile(m_path)) {
        // Nothing to show; callers ask isLoaded.
        setTiledTexture(tiled);
        return true;
    }
    tiled->setPath(name);
    KaResourceManager::instance()->addResource(tiled.get());

    format = codec->format();
    if (format == KaImage::None) {
        KaLog("KaTiledSurface::load: Wrong image format on file %s\n", m_path.c_str());
        return false;
    }
    KaImage image;
    if (decodeFrame(0, image)) {
        tiled->loadImage(image);
        // The picture shows frame 0 now: a start there does not decode and
        // upload it a second time in its first turn.
        frameAnimation.currentFrame = 0;
    }
    setTiledTexture(tiled);
    return true;
}

bool KaTiledSurface::loadImage(const KaImage& image)
{
    unload();
    m_path = image.resourcePath();
    const KaPath name = tiledName(m_path);
    // Tiles already registered under this name are shown as they are; the image's pixels are read
    // only when there are none.
    KaIntrusivePtr<KaTiledTexture> tiled = registeredTiles(name);
    if (!tiled) {
        tiled = KaIntrusivePtr<KaTiledTexture>(new KaTiledTexture());
        tiled->loadImage(image);
        tiled->setPath(name);
        KaResourceManager::instance()->addResource(tiled.get());
    }
    setTiledTexture(tiled);
    return true;
}

bool KaTiledSurface::loadTexture(const KaIntrusivePtr<Ka3DTexture>& texture)
{
    unload();
    if (!texture) {
        KaLog("[KaTiledSurface::loadTexture] No texture\n");
        return false;
    }
    // The name comes from the texture's own path, so two textures with the same path end up
    // sharing one set of tiles.
    const KaPath name = tiledName(texture->resourcePath());
    KaIntrusivePtr<KaTiledTexture> tiled = registeredTiles(name);
    if (!tiled) {
        tiled = KaIntrusivePtr<KaTiledTexture>(new KaTiledTexture());
        tiled->loadTexture(texture);
        tiled->setPath(name);
        KaResourceManager::instance()->addResource(tiled.get());
    }
    setTiledTexture(tiled);
    return true;
}

void KaTiledSurface::unload()
{
    delete codec;
    // Nulled because start, applyColorKey, onFrameChanged and hasFrames all test this pointer. A
    // frame change that arrives after unloading is thus ignored.
    codec = nullptr;
    setTiledTexture(KaIntrusivePtr<KaTiledTexture>());
}

void KaTiledSurface::updateImage(const KaImage& image)
{
    if (!m_tiledTexture)
        return;
    m_tiledTexture->updateImage(image);
    // An image of another size may change the number of tiles, so the mesh array is sized again
    // and not just refilled. The argument is the member itself, which is why setTiledTexture takes
    // its own reference first.
    setTiledTexture(m_tiledTexture);
}

void KaTiledSurface::ignoreValue(uint32_t)
{
}

uint32_t KaTiledSurface::returnOne()
{
    return 1;
}

void KaTiledSurface::start()
{
    if (!codec)
        return;
    // A negative count is raised to 0 before the cast, which would turn -1 into 4294967295 frames.
    frameAnimation.frameCount = uint32_t(codec->frameCount() > 0 ? codec->frameCount() : 0);
    frameAnimation.fps = codec->frameRate();
    frameAnimation.resume();
}

void KaTiledSurface::stop()
{
    frameAnimation.stop();
}

void KaTiledSurface::pause()
{
    frameAnimation.pause();
}

void KaTiledSurface::play()
{
    frameAnimation.play();
}

void KaTiledSurface::applyColorKey()
{
    // Changing the colour-key fields alone does not reach an open codec; this call has to follow.
    // load makes it by itself for a new codec, so values set before loading need no extra call.
    if (!codec)
        return;
    codec->setColorKeyEnabled(colorKeyEnabled);
    codec->setColorKey(keyColor);
    codec->setColorKeyTolerance(keyTolerance);
}

void KaTiledSurface::doNothing()
{
}

bool KaTiledSurface::isLoaded() const
{
    return m_tiledTexture && m_tiledTexture->isLoaded();
}

void KaTiledSurface::draw()
{
    if (isLoaded())
        KaModel::draw();
}

uint32_t KaTiledSurface::pictureWidth() const
{
    return m_tiledTexture ? m_tiledTexture->pictureWidth() : 0;
}

uint32_t KaTiledSurface::pictureHeight() const
{
    return m_tiledTexture ? m_tiledTexture->pictureHeight() : 0;
}

void KaTiledSurface::setTiledTexture(const KaIntrusivePtr<KaTiledTexture>& tiled)
{
    // Held before the old one goes: it may be the same texture.
    const KaIntrusivePtr<KaTiledTexture> keep = tiled;
    m_tiledTexture = keep;
    if (!m_tiledTexture) {
        meshes.clear();
        return;
    }
    const int32_t columns = m_tiledTexture->tileCountX();
    const int32_t rows = m_tiledTexture->tileCountY();
    // Both counts are tested before the unsigned product, since -1 times -1 would wrap around to 1
    // and give a mesh without a tile.
    const unsigned count = columns > 0 && rows > 0 ? unsigned(columns) * unsigned(rows) : 0;
    meshes.resize(count);
    if (meshes.capacity() != meshes.size())
        meshes.shrinkToFit();
    // A picture "a.png" has tiles named "a.png.tt", so the node becomes "a.png.tt.surface".
    setName(m_tiledTexture->resourcePath() + ".surface");
    buildTileMeshes();
}

void KaTiledSurface::buildTileMeshes()
{
    if (!m_tiledTexture)
        return;
    const int32_t columns = m_tiledTexture->tileCountX();
    const int32_t rows = m_tiledTexture->tileCountY();
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            const unsigned index = unsigned(y) * unsigned(columns) + unsigned(x);
            // The cropping setters come here without resizing the array, and the tiled texture may
            // be shared with other surfaces. Tiles beyond the meshes that setTiledTexture made are
            // therefore left out instead of written past the end.
            if (index >= meshes.size())
                return;
            const KaTiledTexture::Tile& tile = m_tiledTexture->tile(x, y);
            const float x0 = tile.position.x;
            const float y0 = tile.position.y;
            const float sx = tile.size.x;
            const float sy = tile.size.y;
            KaMesh& mesh = meshes[index];

            mesh.clear();
            mesh.vertices.resize(4);
            mesh.normals.resize(4);
            mesh.textureCoords.resize(4);
            mesh.colors.resize(4);
            mesh.matrixIndices.resize(4);
            mesh.indices.resize(4);
            mesh.defaultMaterial(tile.texture);
            mesh.mode = 5;
            mesh.queueTransparent = perTriangle;

            // The part of the tile the cropping leaves, in picture fractions;
            // a tile wholly cut off becomes a quad without width or height.
            const float uL = largest(x0, leftCropping);
            float uR = smallest(x0 + sx, 1.0f - rightCropping);
            const float vB = largest(y0, bottomCropping);
            float vT = smallest(y0 + sy, 1.0f - topCropping);
            // A tile from 0 to 0.25 under a left cropping of 0.5 gives uL 0.5 and uR 0.25; raising
            // uR to 0.5 leaves a quad of zero width instead of a mirrored one.
            if (uL > uR)
                uR = uL;
            if (vB > vT)
                vT = vB;
            // Turns the kept part back into fractions of the tile, so cropping cuts the texture
            // and does not squeeze it. A tile at 0.5 of width 0.5 with a right cropping of 0.25
            // keeps 0.5 to 0.75, hence sL 0 and sR 0.5. A tile of size 0 gets 0 instead of a
            // division by zero.
            const float sL = sx != 0.0f ? (uL - x0) / sx : 0.0f;
            const float sR = sx != 0.0f ? (uR - x0) / sx : 0.0f;
            const float tB = sy != 0.0f ? (vB - y0) / sy : 0.0f;
            const float tT = sy != 0.0f ? (vT - y0) / sy : 0.0f;

            const KaColor color = worldColor();
            // Subtracting 0.5 moves picture fractions from 0..1 to -0.5..0.5. The corners run
            // around the quad from the bottom left, and coords below must keep the same order.
            const KaVector3f32 positions[4] = {
                KaVector3f32(uL - 0.5f, vB - 0.5f, 0.0f), KaVector3f32(uR - 0.5f, vB - 0.5f, 0.0f),
                KaVector3f32(uR - 0.5f, vT - 0.5f, 0.0f), KaVector3f32(uL - 0.5f, vT - 0.5f, 0.0f)};
            const KaVector2f32 coords[4] = {KaVector2f32(sL, tB), KaVector2f32(sR, tB), KaVector2f32(sR, tT),
                                            KaVector2f32(sL, tT)};
            for (unsigned v = 0; v < 4; ++v) {
                mesh.vertices.data[v] = positions[v];
                mesh.textureCoords.data[v] = coords[v];
                mesh.normals.data[v] = KaVector3f32(0.0f, 0.0f, 1.0f);
                mesh.colors.data[v] = color;
            }
            // Only a world colour that is not fully opaque raises the flag; an opaque one leaves
            // it as it stands.
            if (color.a < 255)
                mesh.hasAlpha = true;
            // Swapping the last two corners makes the order zigzag: bottom left, bottom right, top
            // left, top right. The triples 0, 1, 3 and 1, 3, 2 then cover the two halves of the
            // quad.
            const uint16_t order[4] = {0, 1, 3, 2};
            for (unsigned i = 0; i < 4; ++i)
                mesh.indices.data[i] = order[i];
        }
    }
}

void KaTiledSurface::setLeftCropping(float fraction)
{
    // As in the other three setters, the fraction is stored unchecked and the quads are rebuilt at
    // once. Writing the field directly shows nothing until the next rebuild.
    leftCropping = fraction;
    buildTileMeshes();
}

void KaTiledSurface::setRightCropping(float fraction)
{
    rightCropping = fraction;
    buildTileMeshes();
}

void KaTiledSurface::setTopCropping(float fraction)
{
    topCropping = fraction;
    buildTileMeshes();
}

void KaTiledSurface::setBottomCropping(float fraction)
{
    bottomCropping = fraction;
    buildTileMeshes();
}

bool KaTiledSurface::onFrameChanged()
{
    if (!codec)
        return false;
    if (format == KaImage::None) {
        KaLog("KaTiledSurface::load: Wrong image format on file %s\n", m_path.c_str());
        return false;
    }
    KaImage image;
    const int32_t frame = frameAnimation.currentFrame;
    // A frame before the first counts as frame 0. When decoding fails the tiles are not touched
    // and keep the previous picture.
    if (decodeFrame(uint32_t(frame > 0 ? frame : 0), image))
        updateImage(image);
    return false;
}
