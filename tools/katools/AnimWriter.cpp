/*
 * Serialises a tile animation into its binary description, and bundles such a description with its
 * media into a package. writeAnim walks the tiles and then the pick areas, appending to a single
 * ByteWriter, with shared helpers for the counted vertex and index lists. The format has no
 * offsets or padding, so the order of the writes is the format itself.
 */
#include "katools/AnimWriter.h"

#include "katools/PackageWriter.h"
#include "katools/ZlibBlockWriter.h"

namespace katools {

namespace {

// Takes 4 + 12 * n bytes: three vertices make 40.
void writeVertices(ByteWriter& out, const std::vector<Vec3>& vertices)
{
    out.u32(uint32_t(vertices.size()));
    for (const Vec3& v : vertices) {
        out.f32(v.x);
        out.f32(v.y);
        out.f32(v.z);
    }
}

void writeIndices(ByteWriter& out, const std::vector<uint32_t>& indices)
{
    out.u32(uint32_t(indices.size()));
    for (uint32_t i : indices)
        out.u32(i);
}

} // namespace

Bytes writeAnim(const Anim& anim)
{
    ByteWriter out;
    out.u8(anim.version);
    out.u32(anim.frameCount);
    out.u32(uint32_t(anim.tiles.size()));
    for (const AnimTile& tile : anim.tiles) {
        out.string(tile.fileName);
        out.u32(uint32_t(tile.coords.size()));
        for (const AnimCoords& c : tile.coords) {
            out.u32(c.firstFrame);
            writeVertices(out, c.vertices);
            // Texture coordinates carry their own count, which is not checked against that of the
            // vertices.
            out.u32(uint32_t(c.texCoords.size()));
            for (const Vec2& t : c.texCoords) {
                out.f32(t.u);
                out.f32(t.v);
            }
            writeIndices(out, c.indices);
        }
    }
    out.u32(uint32_t(anim.picks.size()));
    for (const AnimPick& pick : anim.picks) {
        out.u32(pick.firstFrame);
        writeVertices(out, pick.vertices);
        writeIndices(out, pick.indices);
        // In version 2 the count is written even when there is no alpha, as 0; otherwise a reader
        // would take the next pick's first frame for it.
        if (anim.version == 2) {
            out.u32(uint32_t(pick.alpha.size()));
            out.raw(pick.alpha.data(), pick.alpha.size());
        }
    }
    return out.take();
}

Bytes writeAnimPackage(const std::string& entryName, const Bytes& description,
                       const std::vector<std::pair<std::string, Bytes>>& media)
{
    PackageWriter package;
    package.add(entryName, zlibBlock(description));
    // Media bytes go in as given; only the description passes through zlibBlock.
    for (const auto& m : media)
        package.add(m.first, m.second);
    return package.bytes();
}

} // namespace katools
