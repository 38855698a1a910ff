/*
 * Splits a picture into a grid of textures of limited size and records where each tile lies as
 * fractions of the picture. A load by path finds or decodes an image and passes it to the grid
 * builder, which fixes the picture size, columns and rows first, because the tile sizes and
 * indices are computed from them. Each tile's pixels are then copied into a pooled scratch image
 * and uploaded, unless one tile covers the whole picture. A refresh of the same size walks the
 * same grid and keeps its textures.
 */
#include "KaTiledTexture.h"

#include "foundation/KaLog.h"

namespace {

KaPath tiledPath(const KaString& path)
{
    KaPath name(path);
    name.append(".tt");
    return name;
}

// Tiles needed to cover 'side' pixels with tiles of 'tile' pixels.
int32_t tilesFor(uint32_t side, int32_t tile)
{
    // Rounds up: 2048 pixels give 4095 / 2048 = 1 tile, 2049 give 4096 / 2048 = 2. The sum is
    // 64-bit so that a side near the 32-bit limit cannot wrap.
    return int32_t((uint64_t(side) + uint64_t(tile) - 1) / uint64_t(tile));
}

// Full tiles, the right column, the top row and the corner: the sizes a grid
// can have.
const unsigned int g_poolRoom = 4;

} // namespace

KaTiledTexture::KaTiledTexture()
    : m_tileWidth(maxTileSide),
      m_tileHeight(maxTileSide),
      m_pictureWidth(0),
      m_pictureHeight(0),
      m_columns(0),
      m_rows(0)
{
}

KaTiledTexture::~KaTiledTexture()
{
    clear();
}

void KaTiledTexture::clear()
{
    m_tiles.clear();
    m_pictureWidth = 0;
    m_pictureHeight = 0;
    m_columns = 0;
    m_rows = 0;
}

KaTiledTexture::Tile& KaTiledTexture::tile(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= m_columns || y >= m_rows) {
        // Callers get a writable reference, so the shared empty tile is reset on each miss;
        // otherwise what one caller wrote would show up for the next.
        m_noTile = Tile();
        return m_noTile;
    }
    return m_tiles[unsigned(y) * unsigned(m_columns) + unsigned(x)];
}

uint32_t KaTiledTexture::tilePixelWidth(int32_t x) const
{
    // The last column holds what remains; a wrapped texture's one column is
    // the whole picture, whatever its width.
    if (x < m_columns - 1)
        return uint32_t(m_tileWidth);
    // A picture 5000 wide has 3 columns, and the last is 5000 - 2 * 2048 = 904 wide.
    return m_pictureWidth - uint32_t(x) * uint32_t(m_tileWidth);
}

uint32_t KaTiledTexture::tilePixelHeight(int32_t y) const
{
    if (y < m_rows - 1)
        return uint32_t(m_tileHeight);
    return m_pictureHeight - uint32_t(y) * uint32_t(m_tileHeight);
}

// The result may refer to a pool image that the next tile of equal size and format overwrites, so
// it must be uploaded before the next call.
const KaImage& KaTiledTexture::tileSource(const KaImage& image, int32_t x, int32_t y,
                                          KaArray<KaImage>& pool)
{
    const uint32_t w = tilePixelWidth(x);
    const uint32_t h = tilePixelHeight(y);
    // A picture that is one tile is uploaded from its own pixels.
    if (w == m_pictureWidth && h == m_pictureHeight)
        return image;

    KaImage* scratch = nullptr;
    for (unsigned int i = 0; i < pool.size() && !scratch; ++i) {
        KaImage& candidate = pool[i];
        if (candidate.width() == w && candidate.height() == h
            && candidate.format() == image.format())
            scratch = &candidate;
    }
    if (!scratch) {
        pool.resize(pool.size() + 1);
        // Taken after the resize, since growing the pool may move its images.
        scratch = &pool[pool.size() - 1];
        scratch->create(image.format(), w, h, w, h);
    }
    scratch->copyRect(image, KaVector2s32(x * m_tileWidth, y * m_tileHeight), KaVector2s32(0, 0),
                      KaVector2s32(int32_t(w), int32_t(h)));
    scratch->verticalFlip = image.verticalFlip;
    KaString name;
    name.format("%s.Tile%dx%d", image.resourcePath().c_str(), x, y);
    scratch->setPath(name);
    return *scratch;
}

bool KaTiledTexture::loadImage(const KaImage& image)
{
    clear();
    m_pictureWidth = image.width();
    m_pictureHeight = image.height();
    // With a zero side the grid stays 0 x 0 from clear(), so the loops below never run and nothing
    // is divided by zero.
    if (m_pictureWidth != 0 && m_pictureHeight != 0) {
        m_columns = tilesFor(m_pictureWidth, m_tileWidth);
        m_rows = tilesFor(m_pictureHeight, m_tileHeight);
    }

    KaArray<KaImage> pool;
    pool.privateStorage().reallocate(g_poolRoom);
    m_tiles.resize(unsigned(m_columns) * unsigned(m_rows));

    const float pictureWidth = float(m_pictureWidth);
    const float pictureHeight = float(m_pictureHeight);
    for (int32_t y = 0; y < m_rows; ++y) {
        for (int32_t x = 0; x < m_columns; ++x) {
            const KaImage& source = tileSource(image, x, y, pool);
            Tile& t = m_tiles[unsigned(y) * unsigned(m_columns) + unsigned(x)];
            t.texture = KaIntrusivePtr<Ka3DTexture>(new Ka3DTexture());
            t.texture->loadImage(source);
            // For a 5000 x 3000 picture, tile (2, 1) is 904 x 952 pixels: size 0.1808 x 0.3173 at
            // position 0.8192, 0.6827, ending at 1 both ways.
            t.size = KaVector3f32(float(source.width()) / pictureWidth,
                                  float(source.height()) / pictureHeight, 0.0f);
            t.position = KaVector3f32(float(m_tileWidth) / pictureWidth * float(x),
                                      float(m_tileHeight) / pictureHeight * float(y), 0.0f);
        }
    }
    setPath(tiledPath(image.resourcePath()));
    return true;
}

bool KaTiledTexture::loadTexture(const KaIntrusivePtr<Ka3DTexture>& texture)
{
    clear();
    if (texture.isNull()) {
        KaLog("[KaTiledTexture::loadTexture] No texture\n");
        return false;
    }
    m_pictureWidth = texture->width();
    m_pictureHeight = texture->height();
    Tile t;
    t.texture = texture;
    t.position = KaVector3f32(0.0f, 0.0f, 0.0f);
    t.size = KaVector3f32(1.0f, 1.0f, 0.0f);
    m_tiles.pushBack(t);
    // The grid is the one tile that exists, however large the texture.
    m_columns = 1;
    m_rows = 1;
    setPath(tiledPath(texture->resourcePath()));
    return true;
}

void KaTiledTexture::updateImage(const KaImage& image)
{
    // A wrapped texture is dropped here too when the size differs, and replaced by tiles with
    // textures of their own.
    if (image.width() != m_pictureWidth || image.height() != m_pictureHeight) {
        loadImage(image);
        return;
    }
    setPath(tiledPath(image.resourcePath()));
    KaArray<KaImage> pool;
    pool.privateStorage().reallocate(g_poolRoom);
    for (int32_t y = 0; y < m_rows; ++y) {
        for (int32_t x = 0; x < m_columns; ++x) {
            const KaImage& source = tileSource(image, x, y, pool);
            Tile& t = m_tiles[unsigned(y) * unsigned(m_columns) + unsigned(x)];
            if (!t.texture.isNull())
                t.texture->updateImage(source, 0, 0);
        }
    }
}

bool KaTiledTexture::load(const KaString& path)
{
    clear();
    KaIntrusivePtr<KaImage> image;
    // A resource of another type under this path casts to null and is treated as not registered.
    if (KaImage* registered = dynamic_cast<KaImage*>(KaResourceManager::instance()->find(path)))
        image = KaIntrusivePtr<KaImage>(registered);
    if (image.isNull()) {
        // Not registered: it goes with this pointer.
        image = KaIntrusivePtr<KaImage>(new KaImage());
        if (!image->load(path))
            return false;
    }
    return loadImage(*image);
}
