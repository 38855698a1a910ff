#pragma once
// The tile animation description of a panorama (".anim", stored inflated
// here; the package holds it inside a zlib block):
//   u8 version (1 or 2), u32 frame count, u32 tile count, the tiles,
//   u32 pick count, the pick areas.
// A tile: its medium's entry name (u32-counted string), u32 coords count,
// then per coords record u32 first frame, u32 n and n vertices (3 floats),
// u32 m and m texture coordinates (2 floats), u32 k and k u32 indices.
// A pick area: u32 first frame, u32 n and n vertices, u32 k and k u32
// indices, and in version 2 only u32 a and a alpha bytes (one a triangle).
//
// The counts written are those of the vectors, whatever they hold, so that
// inconsistent records can be written on purpose.
#include <string>
#include <utility>
#include <vector>

#include "katools/ByteWriter.h"

namespace katools {

struct Vec3
{
    float x, y, z;
};

struct Vec2
{
    float u, v;
};

struct AnimCoords
{
    uint32_t firstFrame = 0;
    std::vector<Vec3> vertices;
    std::vector<Vec2> texCoords;
    std::vector<uint32_t> indices;
};

struct AnimTile
{
    std::string fileName;
    std::vector<AnimCoords> coords;
};

struct AnimPick
{
    uint32_t firstFrame = 0;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    // Written in version 2 only.
    std::vector<uint8_t> alpha;
};

struct Anim
{
    uint8_t version = 2;
    uint32_t frameCount = 1;
    std::vector<AnimTile> tiles;
    std::vector<AnimPick> picks;
};

Bytes writeAnim(const Anim& anim);

// An animation's package (".wpa"): the description (inflated bytes, put
// into a zlib block here) as the entry entryName, then the media entries in
// their order.
Bytes writeAnimPackage(const std::string& entryName, const Bytes& description,
                       const std::vector<std::pair<std::string, Bytes>>& media);

} // namespace katools
