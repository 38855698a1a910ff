// Reading "KAMD" model files into a KaModel.
#include "KaModel.h"

#include <cstring>

#include <GL/gl.h>

#include "core/KaFile.h"
#include "foundation/KaLog.h"
#include "KaModelReader.h"

// The mesh sections below are copied straight into arrays of these types, as 12, 8 or 4 bytes
// times the vertex count. A type with padding would receive its values shifted.
static_assert(sizeof(KaVector3f32) == 12, "positions and normals are read as packed floats");
static_assert(sizeof(KaVector2f32) == 8, "texture coordinates are read as packed floats");
static_assert(sizeof(KaColor) == 4, "colours are read as 4 bytes");

namespace {

// Smallest records, to check declared counts against the bytes left.
// Bone: name length, parent, transform (40) and bind matrix (64).
const uint64_t g_minBoneBytes = 4 + 4 + 40 + 64;
// Mesh: tag, five numbers, name length, six tags.
const uint64_t g_minMeshBytes = 4 + 20 + 4 + 6 * 4;
// Weight set: its element count.
const uint64_t g_minWeightSetBytes = 4;
// Material record: name length, mode, four colours, shininess; then its
// face count.
const uint64_t g_minMaterialBytes = 4 + 4 + 16 + 4 + 2;

bool failed(const char* message)
{
    KaLog("%s", message);
    return false;
}

} // namespace

bool KaModel::readTag(KaStream& stream, const char* tag)
{
    char read[4];
    const bool complete = stream.read(read, 4) == 4;
    return complete && std::memcmp(read, tag, 4) == 0;
}

bool KaModel::load(const KaString& path)
{
    return loadFile(path);
}

// A file that cannot be opened leaves the present model as it was, since clearing starts in the
// stream overload of load. That overload runs inside KaLoadZLibWrapped, on the inflated block or
// on the file itself, so nothing reads the file any more when it is closed.
bool KaModel::loadFile(const KaString& path)
{
    KaFile file;
    if (!file.open(path, KaBaseFile::Read)) {
        KaLog("[KaModel::load] Can't open file : %s.\n", path.c_str());
        return false;
    }
    const bool result = KaLoadZLibWrapped(file, [this](KaStream& stream) { return load(stream); });
    file.close();
    return result;
}

// Empties the model before reading, so from here on a failure costs the old content. readFile
// fills the members in place and may stop halfway, which is why the failing path clears again.
bool KaModel::load(KaStream& source)
{
    clear();
    resetAnimations();
    // Padding counts from the magic, wherever the stream stands.
    KaStreamView view(source);
    if (readFile(view))
        return true;
    // Nothing half read is left to draw or skin.
    clear();
    // readFile stores the flags before it reaches the skeleton, so a failure after that has to
    // undo them too.
    flags = 0;
    return false;
}

// Sections come in a fixed order: header counts, skeleton, meshes, weight sets. The arrays are
// sized from the header before the first section is read, because loadMesh and loadWeights check
// indices against the sizes of bones and weights.
bool KaModel::readFile(KaStream& stream)
{
    KaModelReader reader(stream);
    if (!reader.tag("KAMD"))
        return failed("[KaModel::load] Unknown format.\n");
    uint32_t version = 0;
    if (!reader.u32(version) || (version != 11 && version != 13))
        return failed("[KaModel::load] Unsupported version.\n");

    // Version 11 has no flags word; fileFlags then stays 0.
    uint32_t meshCount = 0, weightSetCount = 0, boneCount = 0, fileFlags = 0;
    if (!reader.u32(meshCount) || !reader.u32(weightSetCount) || !reader.u32(boneCount)
        || (version == 13 && !reader.u32(fileFlags)))
        return failed("[KaModel::load] Truncated file.\n");
    // Every declared record must fit in what is left before any is made.
    const uint64_t recordBytes = uint64_t(boneCount) * g_minBoneBytes
                                 + uint64_t(meshCount) * g_minMeshBytes
                                 + uint64_t(weightSetCount) * g_minWeightSetBytes;
    // The 8 extra bytes are the SKEL and WEIG tags. With 2 bones, 1 mesh and 3 weight sets, 224 +
    // 52 + 12 + 8 = 296 bytes must remain. This is a lower bound: loadMesh and loadWeights check
    // their own counts later.
    if (boneCount > maxBones || weightSetCount > maxWeightSets || meshCount > maxMeshes
        || !reader.fits(1, recordBytes, 8)) {
        KaLog("[KaModel::load] %u meshes, %u weight sets and %u bones cannot be in this file.\n",
              meshCount, weightSetCount, boneCount);
        return false;
    }

    meshes.resize(meshCount);
    weights.resize(weightSetCount);
    bones.resize(boneCount);
    bindMatrices.resize(boneCount);
    flags = fileFlags;

    if (!reader.tag("SKEL"))
        return failed("[KaModel::load] Unable to find skeleton.\n");
    for (uint32_t i = 0; i < boneCount; ++i) {
        bone& b = bones[i];
        uint32_t parent = 0;
        if (!reader.string(b.name) || !reader.pad() || !reader.u32(parent) || !b.trs.read(stream)
            || !reader.matrix(bindMatrices[i]))
            return failed("[KaModel::load] Truncated file.\n");
        // Bones come parents first: update reads the parent's matrix made
        // earlier in the same pass.
        if (parent == 0xFFFFFFFFu || parent == noParent) {
            b.parent = noParent;
        } else if (parent < i) {
            // Bone 3 may name parents 0 to 2. Bone 0 therefore has to be a root, and a cycle
            // cannot be built.
            b.parent = uint16_t(parent);
        } else {
            KaLog("[KaModel::load] Bone %u has parent %u, which does not come before it.\n", i,
                  parent);
            return false;
        }
    }

    for (uint32_t i = 0; i < meshCount; ++i) {
        if (!loadMesh(stream, meshes[i]))
            return failed("[KaModel::load] Error on meshes loading.\n");
    }

    if (!reader.tag("WEIG"))
        return failed("[KaModel::load] Unable to load weight.\n");
    for (uint32_t i = 0; i < weightSetCount; ++i) {
        if (!loadWeights(stream, weights[i]))
            return false;
    }

    // Added after the reading, so that no bone record is expected for it. loadMesh and loadWeights
    // have already accepted index 0, as they count at least one bone.
    if (boneCount == 0)
        bones.resize(1);
    return true;
}

bool KaModel::loadMesh(KaStream& stream, KaMesh& mesh)
{
    // A reader keeps nothing but the stream, so this one goes on where the caller's stopped, with
    // padding still counted from the magic.
    KaModelReader reader(stream);
    if (!reader.tag("MESH"))
        return false;
    uint32_t vertexCount = 0, materialCount = 0, extra = 0, indexCount = 0, meshFlags = 0;
    if (!reader.u32(vertexCount) || !reader.u32(materialCount) || !reader.u32(extra)
        || !reader.u32(indexCount) || !reader.u32(meshFlags))
        return failed("[KaModel::load] Truncated mesh.\n");
    KaString meshName;
    if (!reader.string(meshName) || !reader.pad())
        return failed("[KaModel::load] Truncated mesh.\n");

    // Without vertices the colour and coordinate arrays stay empty and their sections are not
    // looked for below, so the size estimate must leave them out too.
    const bool hasColors = (meshFlags & 1u) && vertexCount != 0;
    const bool hasTextureCoords = (meshFlags & 2u) && vertexCount != 0;
    // The rest of the record must be there before its arrays are made.
    const uint64_t perVertex = 12 + 12 + 2 + (hasTextureCoords ? 8 : 0) + (hasColors ? 4 : 0);
    const uint64_t tags = 6 * 4 + (hasTextureCoords ? 4 : 0) + (hasColors ? 4 : 0);
    // Four vertices with colours and coordinates, 1 material and 6 indices need 4 * 38 + 30 + 12 +
    // 32 = 226 bytes. A total that passes is under 2^32, so the 32-bit byte counts handed to the
    // reads below, such as vertexCount * 12, cannot wrap.
    const uint64_t recordBytes = uint64_t(vertexCount) * perVertex
                                 + uint64_t(materialCount) * g_minMaterialBytes
                                 + uint64_t(indexCount) * 2 + tags;
    if (!reader.fits(1, recordBytes)) {
        KaLog("[KaModel::load] Mesh of %u vertices, %u materials and %u indices cannot be in this file.\n",
              vertexCount, materialCount, indexCount);
        return false;
    }

    mesh.clear();
    mesh.extraValue = extra;
    mesh.vertices.resize(vertexCount);
    mesh.matrixIndices.resize(vertexCount);
    mesh.indices.resize(indexCount);
    mesh.materials.resize(materialCount);
    mesh.mode = GL_TRIANGLES;
    if (meshFlags & 1u) {
        mesh.colors.resize(vertexCount);
        if (vertexCount)
            mesh.colors.data[0] = KaColor(255, 255, 255, 255);
    }
    if (meshFlags & 2u)
        mesh.textureCoords.resize(vertexCount);
    mesh.setName(meshName);

    if (!reader.tag("MTRL"))
        return false;
    for (uint32_t i = 0; i < materialCount; ++i) {
        KaMaterial material;
        if (!material.read(stream, textureFolder))
            return false;
        // Can only turn lighting on; when unset, the material keeps its own setting.
        if (lightMaterials)
            material.lighting = true;
        mesh.setMaterial(i, material);
    }

    if (!reader.tag("VERT") || !reader.bytes(mesh.vertices.data, vertexCount * 12))
        return false;
    if (mesh.textureCoords.size != 0
        && (!reader.tag("TUVS") || !reader.bytes(mesh.textureCoords.data, vertexCount * 8)))
        return false;
    mesh.normals.resize(vertexCount);
    if (!reader.tag("NORM") || !reader.bytes(mesh.normals.data, vertexCount * 12))
        return false;
    if (mesh.colors.size != 0) {
        if (!reader.tag("COLS") || !reader.bytes(mesh.colors.data, vertexCount * 4))
            return false;
        // One colour with alpha below 255 is enough to mark the whole mesh.
        for (uint32_t v = 0; v < vertexCount; ++v)
            if (mesh.colors.data[v].a < 255)
                mesh.hasAlpha = true;
    }

    mesh.facesPerMaterial.resize(materialCount);
    // Two-byte entries can end off a multiple of 4: from an aligned start, 3 materials take 6
    // bytes and then 2 of padding. The sections with 12, 8 or 4 bytes a vertex need none.
    if (!reader.tag("FCPM") || !reader.bytes(mesh.facesPerMaterial.data, materialCount * 2)
        || !reader.pad())
        return false;

    if (!reader.tag("MTXI") || !reader.bytes(mesh.matrixIndices.data, vertexCount * 2)
        || !reader.pad())
        return false;
    // A file without bones gets one; weight set s answers to index
    // bones + s.
    const uint32_t matrixLimit = (bones.size() ? bones.size() : 1) + weights.size();
    // With 20 bones and 3 weight sets the limit is 23: index 19 is the last bone and 21 is weight
    // set 1. Without bones, index 1 is weight set 0.
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (mesh.matrixIndices.data[v] >= matrixLimit) {
            KaLog("[KaModel::load] Vertex %u of mesh %s: matrix index %u beyond %u bones and weight sets.\n",
                  v, meshName.c_str(), unsigned(mesh.matrixIndices.data[v]), matrixLimit);
            return false;
        }
    }

    if (!reader.tag("IDXS") || !reader.bytes(mesh.indices.data, indexCount * 2) || !reader.pad())
        return false;
    // In a mesh without vertices even index 0 is refused, so it passes only with no indices.
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (mesh.indices.data[i] >= vertexCount) {
            KaLog("[KaModel::load] Mesh %s: index %u names vertex %u of %u.\n", meshName.c_str(), i,
                  unsigned(mesh.indices.data[i]), vertexCount);
            return false;
        }
    }
    return true;
}

// An element takes 8 bytes: the weight, the bone number and two bytes that are read and dropped.
// Weights are stored as read, without being scaled to a sum of 1. An empty set is accepted.
bool KaModel::loadWeights(KaStream& stream, KaArray<weightElement>& weightSet)
{
    KaModelReader reader(stream);
    uint32_t count = 0;
    if (!reader.u32(count) || !reader.fits(count, 8))
        return failed("[KaModel::load] Truncated weight set.\n");
    const uint32_t boneLimit = bones.size() ? bones.size() : 1;
    weightSet.resize(count);
    weightElement* elements = weightSet.data();
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t unused = 0;
        if (!reader.f32(elements[i].weight) || !reader.u16(elements[i].boneIndex) || !reader.u16(unused))
            return failed("[KaModel::load] Truncated weight set.\n");
        if (elements[i].boneIndex >= boneLimit) {
            KaLog("[KaModel::load] Weight on bone %u of %u.\n", unsigned(elements[i].boneIndex), boneLimit);
            return false;
        }
    }
    return true;
}
