/*
 * Turns plain structs, filled in by a test, into file images: their bytes() methods push the
 * fields through a ByteWriter in file order and return the finished vector. Nothing is checked on
 * the way. Count overrides, forced flags and arrays of uneven length let a caller write a file
 * that contradicts itself. A bytes() call starts with a fresh writer, so one struct can be changed
 * and written again. wrapKaz0 takes finished bytes and puts the compressed container around them.
 */
#pragma once
// Writes the engine's model files byte by byte: "KAMD" models (versions 11
// and 13), "KAAN" skeletal animations (dense and key-track modes), "KAVA"
// vertex animations (versions 2 and 256) and "KAZ0" zlib-wrapped copies.
// Header only, so that any test or fuzz seed can make its fixtures.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "foundation/KaColor.h"
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaQuaternion.h"
#include "foundation/KaVector.h"

namespace katest {

typedef std::vector<uint8_t> Bytes;

// Little-endian numbers appended to a byte vector; padding counts from the
// vector's first byte.
class ByteWriter
{
public:
    Bytes bytes;

    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    // Built from shifts, low half first, so the result does not depend on the host's byte order:
    // 13 becomes 0D 00 00 00.
    void u32(uint32_t v)
    {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void f32(float v)
    {
        // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3F800000 and
        // lands in the file as 00 00 80 3F.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void tag(const char* four) { bytes.insert(bytes.end(), four, four + 4); }
    // Byte count, then the bytes, no terminator.
    void string(const std::string& s)
    {
        u32(uint32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // Adds zero to three bytes: a size of 37 grows to 40, a size of 40 stays. The writer must hold
    // the file from its magic on, or the amount comes out wrong.
    void pad()
    {
        while (bytes.size() % 4)
            u8(0);
    }
    void vector(const KaVector3f32& v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void quaternion(const KaQuaternion& q)
    {
        f32(q.x);
        f32(q.y);
        f32(q.z);
        f32(q.w);
    }
    void matrix(const KaMatrix4x4& m)
    {
        for (float f : m.m)
            f32(f);
    }
    void color(const KaColor& c)
    {
        u8(c.r);
        u8(c.g);
        u8(c.b);
        u8(c.a);
    }
};

// ---------------------------------------------------------------- KAMD

struct ModelBone
{
    std::string name;
    // 0xFFFFFFFF for a root.
    uint32_t parent = 0xFFFFFFFFu;
    KaVector3f32 translation;
    KaQuaternion rotation;
    KaVector3f32 scale = KaVector3f32(1.0f, 1.0f, 1.0f);
    KaMatrix4x4 bind;
};

struct ModelMaterial
{
    std::string texture;
    uint32_t mode = 1;
    KaColor ambient = KaColor(0, 0, 0, 255);
    KaColor diffuse = KaColor(255, 255, 255, 255);
    KaColor specular = KaColor(0, 0, 0, 255);
    KaColor emission = KaColor(0, 0, 0, 255);
    float shininess = 0.0f;
};

struct ModelMesh
{
    std::string name;
    uint32_t extra = 0;
    std::vector<ModelMaterial> materials;
    std::vector<KaVector3f32> vertices;
    // One per vertex when not empty.
    std::vector<KaVector2f32> textureCoords;
    std::vector<KaVector3f32> normals;
    std::vector<KaColor> colors;
    // One per material.
    std::vector<uint16_t> faces;
    // A value below the bone count names a bone; from there on it names a weight set. With three
    // bones, 3 is the first set.
    std::vector<uint16_t> matrixIndices;
    std::vector<uint16_t> indices;
    // Bit 0 colours, bit 1 texture coordinates; -1: from the arrays.
    int64_t flags = -1;
    // Counts written in place of the real ones when not -1.
    int64_t vertexCount = -1;
    // Being 64 bits wide, the override can ask for any 32-bit count and still keep -1 free for the
    // real one.
    int64_t indexCount = -1;
};

struct WeightEntry
{
    float weight = 1.0f;
    uint16_t bone = 0;
};

struct ModelFile
{
    uint32_t version = 13;
    uint32_t flags = 0;
    std::vector<ModelBone> bones;
    std::vector<ModelMesh> meshes;
    std::vector<std::vector<WeightEntry>> weights;
    // Counts written in place of the real ones when not -1.
    int64_t meshCount = -1;
    int64_t weightSetCount = -1;
    int64_t boneCount = -1;

    Bytes bytes() const
    {
        ByteWriter w;
        w.tag("KAMD");
        w.u32(version);
        // The overrides change the header and nothing else. With meshCount = 60 and two meshes,
        // the file claims 60 and still holds two.
        w.u32(meshCount >= 0 ? uint32_t(meshCount) : uint32_t(meshes.size()));
        w.u32(weightSetCount >= 0 ? uint32_t(weightSetCount) : uint32_t(weights.size()));
        w.u32(boneCount >= 0 ? uint32_t(boneCount) : uint32_t(bones.size()));
        // This word moves what follows: the skeleton tag is at offset 24 in version 13 and at 20
        // without it. Tests that patch bytes rely on these offsets.
        if (version == 13)
            w.u32(flags);
        w.tag("SKEL");
        for (const ModelBone& b : bones) {
            w.string(b.name);
            w.pad();
            w.u32(b.parent);
            w.vector(b.translation);
            w.quaternion(b.rotation);
            w.vector(b.scale);
            w.matrix(b.bind);
        }
        for (const ModelMesh& m : meshes)
            writeMesh(w, m);
        // Written even when there are no sets, in which case these are the last four bytes of the
        // file.
        w.tag("WEIG");
        for (const std::vector<WeightEntry>& set : weights) {
            w.u32(uint32_t(set.size()));
            for (const WeightEntry& e : set) {
                w.f32(e.weight);
                w.u16(e.bone);
                // Fills the entry up to 8 bytes, which keeps the file aligned to 4 without a pad
                // call.
                w.u16(0xABCD);
            }
        }
        return w.bytes;
    }

    static void writeMesh(ByteWriter& w, const ModelMesh& m)
    {
        // The real count drives the per-vertex loops below, whatever vertexCount puts in the
        // header.
        const uint32_t vertices = uint32_t(m.vertices.size());
        uint32_t meshFlags = 0;
        if (m.flags >= 0)
            meshFlags = uint32_t(m.flags);
        else
            meshFlags = (m.colors.empty() ? 0u : 1u) | (m.textureCoords.empty() ? 0u : 2u);
        w.tag("MESH");
        w.u32(m.vertexCount >= 0 ? uint32_t(m.vertexCount) : vertices);
        w.u32(uint32_t(m.materials.size()));
        w.u32(m.extra);
        w.u32(m.indexCount >= 0 ? uint32_t(m.indexCount) : uint32_t(m.indices.size()));
        w.u32(meshFlags);
        w.string(m.name);
        w.pad();
        w.tag("MTRL");
        for (const ModelMaterial& mat : m.materials) {
            w.string(mat.texture);
            w.pad();
            w.u32(mat.mode);
            w.color(mat.ambient);
            w.color(mat.diffuse);
            w.color(mat.specular);
            w.color(mat.emission);
            w.f32(mat.shininess);
        }
        w.tag("VERT");
        for (const KaVector3f32& v : m.vertices)
            w.vector(v);
        // Needs the bit and at least one vertex, so flags = 3 on an empty mesh writes neither this
        // chunk nor COLS. Lists shorter than the vertex list are topped up with default values,
        // which keeps the chunk at its full length.
        if ((meshFlags & 2u) && vertices) {
            w.tag("TUVS");
            for (uint32_t i = 0; i < vertices; ++i) {
                const KaVector2f32 uv = i < m.textureCoords.size() ? m.textureCoords[i] : KaVector2f32();
                w.f32(uv.x);
                w.f32(uv.y);
            }
        }
        w.tag("NORM");
        for (uint32_t i = 0; i < vertices; ++i)
            w.vector(i < m.normals.size() ? m.normals[i] : KaVector3f32(0.0f, 0.0f, 1.0f));
        if ((meshFlags & 1u) && vertices) {
            w.tag("COLS");
            for (uint32_t i = 0; i < vertices; ++i)
                w.color(i < m.colors.size() ? m.colors[i] : KaColor(255, 255, 255, 255));
        }
        w.tag("FCPM");
        for (size_t i = 0; i < m.materials.size(); ++i)
            w.u16(i < m.faces.size() ? m.faces[i] : 0);
        // Two-byte entries can end off a 4-byte boundary: one material gives 2 bytes and then 2
        // zeros, two materials need none.
        w.pad();
        w.tag("MTXI");
        for (uint32_t i = 0; i < vertices; ++i)
            w.u16(i < m.matrixIndices.size() ? m.matrixIndices[i] : 0);
        w.pad();
        w.tag("IDXS");
        for (uint16_t i : m.indices)
            w.u16(i);
        w.pad();
    }
};

// ---------------------------------------------------------------- KAAN

struct TranslationKey
{
    // Counted in frames, not seconds: between keys at 0 and 10, frame 5 lies halfway.
    float time = 0.0f;
    KaVector3f32 value;
};

struct RotationKey
{
    float time = 0.0f;
    KaQuaternion value;
};

struct AnimationBone
{
    std::string name;
    std::vector<TranslationKey> translations;
    std::vector<RotationKey> rotations;
};

struct AnimationFile
{
    uint32_t version = 3;
    // 0 dense, 1 key tracks.
    uint32_t mode = 1;
    uint32_t frameCount = 0;
    float frameRate = 25.0f;
    std::vector<AnimationBone> bones;
    int64_t boneCount = -1;

    // The mode goes into the header and changes nothing else here: dense files carry a time with
    // each key too, so the caller has to supply keys that suit the mode.
    Bytes bytes() const
    {
        ByteWriter w;
        w.tag("KAAN");
        w.u32(version);
        w.u32(mode);
        w.u32(frameCount);
        w.u32(boneCount >= 0 ? uint32_t(boneCount) : uint32_t(bones.size()));
        w.f32(frameRate);
        for (const AnimationBone& b : bones) {
            w.tag("BONE");
            w.string(b.name);
            w.pad();
            w.tag("BTRA");
            w.u32(uint32_t(b.translations.size()));
            for (const TranslationKey& k : b.translations) {
                w.f32(k.time);
                w.vector(k.value);
            }
            w.tag("BROT");
            w.u32(uint32_t(b.rotations.size()));
            for (const RotationKey& k : b.rotations) {
                w.f32(k.time);
                w.quaternion(k.value);
            }
        }
        return w.bytes;
    }
};

// ---------------------------------------------------------------- KAVA

struct VertexKey
{
    // In thirtieths of a second: a key at 15 is reached at 500 ms.
    float time = 0.0f;
    std::vector<KaVector3f32> positions;
    // Version 256: one per position.
    std::vector<KaMatrix4x4> matrices;
};

struct VertexAnimationFile
{
    uint32_t version = 2;
    std::string name;
    // The header's count; the keys write the positions they hold.
    uint32_t vertexCount = 0;
    std::vector<VertexKey> keys;
    int64_t keyCount = -1;

    Bytes bytes() const
    {
        ByteWriter w;
        w.tag("KAVA");
        w.u32(version);
        w.tag("HEAD");
        // No padding follows this name, unlike in the other two formats, so a name of 5 bytes
        // leaves the fields after it unaligned.
        w.string(name);
        w.u32(vertexCount);
        w.u32(keyCount >= 0 ? uint32_t(keyCount) : uint32_t(keys.size()));
        w.tag("TIME");
        for (const VertexKey& k : keys)
            w.f32(k.time);
        w.tag("DATA");
        // The positions each key holds, whatever the header says.
        for (const VertexKey& k : keys) {
            for (size_t v = 0; v < k.positions.size(); ++v) {
                w.vector(k.positions[v]);
                // The matrix follows its own position, so a vertex takes 12 + 64 = 76 bytes in
                // this version and 12 in others.
                if (version == 256)
                    w.matrix(v < k.matrices.size() ? k.matrices[v] : KaMatrix4x4());
            }
        }
        return w.bytes;
    }
};

// ---------------------------------------------------------------- KAZ0

// "KAZ0", then a zlib block: u8 version 1, u32 compressed size, u32 size,
// the zlib stream.
inline Bytes wrapKaz0(const Bytes& content)
{
    // Holds the buffer's capacity on the way into compress2 and the real length on the way out, so
    // the resize below must come after the call.
    uLongf compressedSize = compressBound(uLong(content.size()));
    Bytes compressed(compressedSize);
    compress2(compressed.data(), &compressedSize, content.data(), uLong(content.size()), 9);
    compressed.resize(compressedSize);
    ByteWriter w;
    w.tag("KAZ0");
    // The header is 13 bytes (4 + 1 + 4 + 4), so the stream starts unaligned. The content's own
    // padding was counted before wrapping and is not affected.
    w.u8(1);
    w.u32(uint32_t(compressed.size()));
    w.u32(uint32_t(content.size()));
    w.bytes.insert(w.bytes.end(), compressed.begin(), compressed.end());
    return w.bytes;
}

} // namespace katest
