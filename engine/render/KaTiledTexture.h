#pragma once
// KaTiledTexture: a picture held as a grid of GL textures, so that a picture
// larger than one texture can still be drawn. Tiles are at most 2048 x 2048
// pixels; each records where it lies in the picture as fractions of the
// picture's width and height. Row 0 of the grid is the bottom of the picture
// (the image's first stored rows). It can also wrap one texture as a single
// tile, and refresh its tiles in place from a same-sized picture (video
// frames).
//
// Registered under the picture's path followed by ".tt" by its users; the
// name is a registry key only. Main thread only (the tiles need the context).
#include <cstdint>

#include "Ka3DTexture.h"
#include "foundation/KaArray.h"
#include "codec/KaImage.h"
#include "foundation/KaIntrusivePtr.h"
#include "core/KaResource.h"
#include "foundation/KaVector.h"

class KaTiledTexture : public KaResource
{
public:
    struct Tile
    {
        // Lower-left corner in the picture, as fractions of its size.
        KaVector3f32 position;
        // Extent, as fractions of the picture's size.
        KaVector3f32 size;
        // Held by the tile alone (not registered), except a wrapped texture.
        KaIntrusivePtr<Ka3DTexture> texture;
    };

    static const int32_t maxTileSide = 2048;

    // No tiles, picture size 0.
    KaTiledTexture();
    ~KaTiledTexture() override;

    // The registry's loader: the picture at the path (a registered image when
    // there is one), cut into tiles. False when no image can be loaded.
    bool load(const KaString& path) override;
    // Cuts the image into tiles, each uploaded into a texture of its own.
    // Always true.
    bool loadImage(const KaImage& image);
    // One tile holding that very texture, whatever its size. False for a
    // null texture.
    bool loadTexture(const KaIntrusivePtr<Ka3DTexture>& texture);
    // Re-uploads every tile from an image of the picture's size, into the
    // existing textures; another size rebuilds the grid.
    void updateImage(const KaImage& image);
    // Releases every tile; picture size 0.
    void clear();

    bool isLoaded() const { return !m_tiles.isEmpty(); }
    // Columns and rows of the grid that exists: 1 x 1 for a wrapped texture,
    // 0 x 0 when empty.
    int32_t tileCountX() const { return m_columns; }
    int32_t tileCountY() const { return m_rows; }
    // The tile of column x and row y. Outside the grid: an empty tile (no
    // texture), never another tile's memory.
    Tile& tile(int32_t x, int32_t y);

    uint32_t pictureWidth() const { return m_pictureWidth; }
    uint32_t pictureHeight() const { return m_pictureHeight; }
    int32_t tileWidth() const { return m_tileWidth; }
    int32_t tileHeight() const { return m_tileHeight; }

private:
    KaTiledTexture(const KaTiledTexture&) = delete;
    KaTiledTexture& operator=(const KaTiledTexture&) = delete;

    // Pixel width and height of the tile of column x and row y.
    uint32_t tilePixelWidth(int32_t x) const;
    uint32_t tilePixelHeight(int32_t y) const;
    // What the tile of (x, y) uploads: the image itself when the tile is the
    // whole picture, else a scratch image of the pool filled from it.
    const KaImage& tileSource(const KaImage& image, int32_t x, int32_t y, KaArray<KaImage>& pool);

    // The grid, row after row: tile (x, y) at y x columns + x.
    KaArray<Tile> m_tiles;
    int32_t m_tileWidth;
    int32_t m_tileHeight;
    uint32_t m_pictureWidth;
    uint32_t m_pictureHeight;
    int32_t m_columns;
    int32_t m_rows;
    Tile m_noTile;
};
