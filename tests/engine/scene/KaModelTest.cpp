// Skinned models without OpenGL: reading "KAMD" files (plain and wrapped),
// refusing broken ones, posing the skeleton, blending and skinning.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KaCallback.h"
#include "core/KaCore.h"
#include "KaDrivenAnimationClock.h"
#include "scene/KaModel.h"
#include "KaModelFixtures.h"
#include "foundation/KaObject.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"

using katest::Bytes;
using katest::capturedStdout;

namespace {

// The core is made before any test reads the log.
::testing::Environment* const g_core = ::testing::AddGlobalTestEnvironment(new katest::QuietCore);

// Hexadecimal notation keeps each bit of the mantissa, so two values that differ in the last place
// give different texts, as do 0 and -0. Decimal output with few digits would hide that.
std::string text(float f)
{
    char b[32];
    std::snprintf(b, sizeof b, "%a", double(f));
    return b;
}

std::string text(const KaVector3f32& v)
{
    return "(" + text(v.x) + " " + text(v.y) + " " + text(v.z) + ")";
}

std::string text(const KaColor& c)
{
    return "[" + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " "
           + std::to_string(c.a) + "]";
}

std::string text(const KaMatrix4x4& m)
{
    std::string s;
    for (float f : m.m)
        s += text(f) + " ";
    return s;
}

// Everything a file puts into a model, as text: equal texts, equal models.
std::string dump(KaModel& model)
{
    std::string s = "flags " + std::to_string(model.flags) + "\n";
    for (unsigned i = 0; i < model.bones.size(); ++i) {
        const KaModel::bone& b = model.bones[i];
        s += "bone " + std::string(b.name.c_str()) + " parent " + std::to_string(b.parent) + " "
             + text(b.trs.translation()) + " " + text(b.trs.rotation().x) + text(b.trs.rotation().w)
             + " " + text(b.trs.scale()) + "\n";
    }
    // The bind list has its own length, which is 0 for a model whose file had no bones, so it
    // cannot share the loop above.
    for (unsigned i = 0; i < model.bindMatrices.size(); ++i)
        s += "bind " + text(model.bindMatrices[i]) + "\n";
    for (unsigned i = 0; i < model.meshes.size(); ++i) {
        KaMesh& m = model.meshes[i];
        s += "mesh " + std::string(m.name().c_str()) + " extra " + std::to_string(m.extraValue)
             + " mode " + std::to_string(m.mode) + " alpha " + std::to_string(m.hasAlpha) + "\n";
        // The loops run to each array's own size, so an array that was not loaded adds nothing and
        // the text differs from that of a model that has it.
        for (unsigned v = 0; v < m.vertices.size; ++v)
            s += " v" + text(m.vertices.data[v]);
        for (unsigned v = 0; v < m.normals.size; ++v)
            s += " n" + text(m.normals.data[v]);
        for (unsigned v = 0; v < m.textureCoords.size; ++v)
            s += " uv" + text(m.textureCoords.data[v].x) + text(m.textureCoords.data[v].y);
        for (unsigned v = 0; v < m.colors.size; ++v)
            s += " c" + text(m.colors.data[v]);
        for (unsigned v = 0; v < m.matrixIndices.size; ++v)
            s += " k" + std::to_string(m.matrixIndices.data[v]);
        for (unsigned v = 0; v < m.indices.size; ++v)
            s += " i" + std::to_string(m.indices.data[v]);
        for (unsigned v = 0; v < m.facesPerMaterial.size; ++v)
            s += " f" + std::to_string(m.facesPerMaterial.data[v]);
        for (unsigned k = 0; k < m.materials.size(); ++k) {
            const KaMaterial& mat = m.materials[k];
            s += "\n material " + std::to_string(mat.mode) + text(mat.ambient) + text(mat.diffuse)
                 + text(mat.specular) + text(mat.emission) + text(mat.shininess)
                 + (mat.texture ? " textured" : "");
        }
        s += "\n";
    }
    for (unsigned i = 0; i < model.weights.size(); ++i) {
        s += "weights";
        for (unsigned e = 0; e < model.weights[i].size(); ++e)
            s += " " + text(model.weights[i][e].weight) + "@" + std::to_string(model.weights[i][e].boneIndex);
        s += "\n";
    }
    return s;
}

bool loadBytes(KaModel& model, const Bytes& bytes)
{
    KaStream stream;
    katest::fill(stream, bytes);
    return model.load(stream);
}

// The margin absorbs the rounding of rotations and weight sums, and what names the case in a
// failure, since many calls share these three lines.
void expectNear(const KaVector3f32& got, const KaVector3f32& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(KaModelFile, Version13ReadsEveryChunk)
{
    katest::ModelFile file = katest::sampleModel(13);
    // The sample writes 0, which could not be told from an unread field, so the test asks for 1.
    file.flags = 1;
    KaModel model;
    ASSERT_TRUE(loadBytes(model, file.bytes()));

    EXPECT_EQ(model.flags, 1u);
    ASSERT_EQ(model.bones.size(), 3u);
    EXPECT_STREQ(model.bones[0].name.c_str(), "root");
    EXPECT_EQ(model.bones[0].parent, 0xFFFF);
    EXPECT_EQ(model.bones[1].parent, 0);
    EXPECT_STREQ(model.bones[2].name.c_str(), "arm_l");
    EXPECT_EQ(model.bones[2].parent, 1);
    EXPECT_TRUE(model.bones[0].trs.translation() == KaVector3f32(1, 0, 0));
    EXPECT_TRUE(model.bones[1].trs.rotation() == KaQuaternion(0, 0, 0.70710677f, 0.70710677f));
    EXPECT_TRUE(model.bones[2].trs.scale() == KaVector3f32(2, 2, 2));
    ASSERT_EQ(model.bindMatrices.size(), 3u);
    EXPECT_EQ(model.bindMatrices[2].m[12], -0.5f);

    ASSERT_EQ(model.meshes.size(), 2u);
    KaMesh& body = model.meshes[0];
    EXPECT_STREQ(body.name().c_str(), "body");
    EXPECT_EQ(body.extraValue, 77u);
    EXPECT_EQ(body.mode, 4);
    ASSERT_EQ(body.vertices.size, 4u);
    EXPECT_TRUE(body.vertices.data[2] == KaVector3f32(1, 1, 0));
    ASSERT_EQ(body.textureCoords.size, 4u);
    EXPECT_EQ(body.textureCoords.data[1].x, 1.0f);
    EXPECT_TRUE(body.normals.data[3] == KaVector3f32(1, 0, 0));
    ASSERT_EQ(body.colors.size, 4u);
    EXPECT_TRUE(body.colors.data[1] == KaColor(1, 2, 3, 200));
    EXPECT_TRUE(body.hasAlpha);
    ASSERT_EQ(body.facesPerMaterial.size, 2u);
    EXPECT_EQ(body.facesPerMaterial.data[1], 1u);
    EXPECT_EQ(body.matrixIndices.data[3], 3u);
    ASSERT_EQ(body.indices.size, 6u);
    EXPECT_EQ(body.indices.data[5], 3u);
    ASSERT_EQ(body.materials.size(), 2u);
    const KaMaterial& first = body.materials[0];
    EXPECT_EQ(first.mode, 0);
    EXPECT_TRUE(first.ambient == KaColor(10, 20, 30, 255));
    EXPECT_EQ(first.shininess, 8.0f);
    // The record's white emission is not taken.
    EXPECT_TRUE(first.emission == KaColor(0, 0, 0, 255));
    EXPECT_FALSE(first.lighting);
    EXPECT_TRUE(body.materials[1].diffuse == KaColor(200, 100, 50, 255));

    KaMesh& arm = model.meshes[1];
    EXPECT_STREQ(arm.name().c_str(), "left_arm_01");
    EXPECT_EQ(arm.colors.size, 0u);
    EXPECT_EQ(arm.textureCoords.size, 0u);
    EXPECT_FALSE(arm.hasAlpha);

    ASSERT_EQ(model.weights.size(), 1u);
    ASSERT_EQ(model.weights[0].size(), 2u);
    EXPECT_EQ(model.weights[0][1].weight, 0.75f);
    EXPECT_EQ(model.weights[0][1].boneIndex, 2u);
}

TEST(KaModelFile, Version11HasNoFlagsAndReadsTheSame)
{
    KaModel v11, v13;
    katest::ModelFile file = katest::sampleModel(13);
    // Version 11 has no place for the flags, so both files must stand for 0 or the dumps would
    // differ in their first line.
    file.flags = 0;
    ASSERT_TRUE(loadBytes(v13, file.bytes()));
    file.version = 11;
    const Bytes bytes = file.bytes();
    // The skeleton tag follows the bone count directly.
    EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 24), "SKEL");
    ASSERT_TRUE(loadBytes(v11, bytes));
    EXPECT_EQ(v11.flags, 0u);
    EXPECT_EQ(dump(v11), dump(v13));
}

TEST(KaModelFile, WrappedAndPlainFilesGiveTheSameModel)
{
    const std::string dir = katest::freshDir(katest::testName());
    for (uint32_t version : {11u, 13u}) {
        const Bytes plain = katest::sampleModel(version).bytes();
        katest::writeFile(dir + "/plain.kamd", plain);
        katest::writeFile(dir + "/wrapped.kamd", katest::wrapKaz0(plain));
        KaModel a, b;
        // One model goes through loadFile with a C string and the other through load with a
        // KaString, so both ways in are used.
        ASSERT_TRUE(a.loadFile((dir + "/plain.kamd").c_str())) << version;
        ASSERT_TRUE(b.load(KaString((dir + "/wrapped.kamd").c_str()))) << version;
        EXPECT_EQ(dump(a), dump(b)) << version;
        // Keeps two empty models from passing as equal.
        EXPECT_EQ(a.meshes.size(), 2u);
    }
}

TEST(KaModelFile, PaddingCountsFromTheMagic)
{
    // Names of every length up to 8 bytes, so every amount of padding.
    for (unsigned length = 0; length <= 8; ++length) {
        // A 5-byte name after its 4-byte count makes 9 bytes and needs 3 zeros; 8 bytes make 12
        // and need none. One wrong step would shift the whole rest of the file, so a successful
        // load already tells much.
        katest::ModelFile file = katest::sampleModel(13);
        file.bones[2].name = std::string(length, 'b');
        file.meshes[1].name = std::string(length, 'm');
        KaModel model;
        ASSERT_TRUE(loadBytes(model, file.bytes())) << length;
        EXPECT_EQ(model.bones[2].name.length(), length);
        EXPECT_EQ(model.meshes[1].name().length(), length);
    }
    // The file 3 bytes into a stream: padding still counts from "KAMD".
    const Bytes bytes = katest::sampleModel(13).bytes();
    KaStream stream;
    // Three bytes in front make stream position and file offset differ by 3, so a reader that
    // padded by stream position would skip the wrong number of bytes. The seek then puts the
    // stream back on the magic.
    stream.write("xyz", 3);
    stream.write(bytes.data(), uint32_t(bytes.size()));
    stream.seek(3);
    KaModel model;
    ASSERT_TRUE(model.load(stream));
    EXPECT_STREQ(model.bones[2].name.c_str(), "arm_l");
}

TEST(KaModelFile, NoBonesGivesOneDefaultBone)
{
    katest::ModelFile file = katest::sampleModel(13);
    file.bones.clear();
    // The sample's weights name bones 1 and 2 and its vertices use matrices up to 3. With the
    // bones gone those would be refused, so the set goes and each vertex falls back to matrix 0.
    file.weights.clear();
    for (katest::ModelMesh& m : file.meshes)
        m.matrixIndices.assign(m.vertices.size(), 0);
    KaModel model;
    ASSERT_TRUE(loadBytes(model, file.bytes()));
    ASSERT_EQ(model.bones.size(), 1u);
    EXPECT_EQ(model.bones[0].parent, 0xFFFF);
    EXPECT_EQ(model.bones[0].name.length(), 0u);
    EXPECT_EQ(model.bindMatrices.size(), 0u);
}

TEST(KaModelFile, FlagsSayWhichOptionalChunksFollow)
{
    katest::ModelFile file = katest::sampleModel(13);
    // Texture coordinates announced for a mesh without vertices: no chunk.
    katest::ModelMesh empty;
    empty.name = "empty";
    // Both bits are set, yet the writer leaves the chunks out when there are no vertices. The
    // reader has to apply the same rule, or it would look for texture coordinates where the
    // normals' tag stands.
    empty.flags = 3;
    file.meshes.push_back(empty);
    KaModel model;
    ASSERT_TRUE(loadBytes(model, file.bytes()));
    ASSERT_EQ(model.meshes.size(), 3u);
    EXPECT_EQ(model.meshes[2].vertices.size, 0u);
    EXPECT_EQ(model.meshes[2].textureCoords.size, 0u);
}

TEST(KaModelFile, LightMaterialsAndTheTextureFolderApply)
{
    KaModel model;
    // Set before the load, which keeps it and passes it on to the materials it makes.
    model.lightMaterials = true;
    ASSERT_TRUE(loadBytes(model, katest::sampleModel(13).bytes()));
    EXPECT_TRUE(model.meshes[0].materials[0].lighting);
    EXPECT_TRUE(model.meshes[1].materials[0].lighting);
}

TEST(KaModelFile, ALoadEmptiesTheModelFirst)
{
    KaModel model;
    ASSERT_TRUE(loadBytes(model, katest::sampleModel(13).bytes()));
    // Leftovers a second load has to clear: two switches and a vertex animation.
    model.drawNormals = true;
    model.useStoredRootMatrix = true;
    model.vertexAnimation = KaIntrusivePtr<KaModelVertexAnimation>(new KaModelVertexAnimation());
    katest::ModelFile small = katest::sampleModel(11);
    small.meshes.resize(1);
    ASSERT_TRUE(loadBytes(model, small.bytes()));
    EXPECT_EQ(model.meshes.size(), 1u);
    EXPECT_FALSE(model.drawNormals);
    EXPECT_FALSE(model.useStoredRootMatrix);
    EXPECT_TRUE(model.vertexAnimation.isNull());
    // Frees the vertex animation that the load let go of, since objects dropped by a model wait in
    // a queue until this call.
    KaObject::deletePendingObjects();
}

// A broken copy of the sample file: the change, and a piece of the log
// line it must give.
struct BrokenModel
{
    const char* what;
    // May be null, as may changeBytes; a case sets either or both. The change to the struct comes
    // first, then the bytes are written and patched.
    std::function<void(katest::ModelFile&)> change;
    const char* logged;
    // When set, the bytes are changed after writing instead.
    std::function<void(Bytes&)> changeBytes;
};

TEST(KaModelFile, BrokenFilesAreRefusedAndLeaveNothing)
{
    // Each case damages one thing in a file that would load otherwise, so the logged text shows
    // which check refused it. The patched offsets fit version 13 with its 24-byte header: 24 is
    // the first letter of SKEL, and 28 starts the length of the first bone's name, where three
    // 0xFF bytes and the 0 above them claim 16777215 bytes.
    const std::vector<BrokenModel> cases = {
        {"version 12", [](katest::ModelFile& f) { f.version = 12; }, "[KaModel::load] Unsupported version.\n", nullptr},
        {"other magic", nullptr, "[KaModel::load] Unknown format.\n", [](Bytes& b) { b[3] = 'X'; }},
        {"no skeleton tag", nullptr, "[KaModel::load] Unable to find skeleton.\n", [](Bytes& b) { b[24] = 'X'; }},
        {"parent after its child", [](katest::ModelFile& f) { f.bones[1].parent = 2; }, "does not come before it", nullptr},
        {"parent is itself", [](katest::ModelFile& f) { f.bones[1].parent = 1; }, "does not come before it", nullptr},
        {"matrix index beyond bones and sets", [](katest::ModelFile& f) { f.meshes[0].matrixIndices[3] = 4; },
         "matrix index 4 beyond 4 bones and weight sets", nullptr},
        {"weight on a missing bone", [](katest::ModelFile& f) { f.weights[0][1].bone = 3; }, "Weight on bone 3 of 3", nullptr},
        {"triangle index beyond the vertices", [](katest::ModelFile& f) { f.meshes[0].indices[4] = 4; },
         "index 4 names vertex 4 of 4", nullptr},
        {"absurd mesh count", [](katest::ModelFile& f) { f.meshCount = 0x10000000; }, "cannot be in this file", nullptr},
        {"mesh count beyond the data", [](katest::ModelFile& f) { f.meshCount = 60; }, "cannot be in this file", nullptr},
        {"absurd bone count", [](katest::ModelFile& f) { f.boneCount = 0x7FFFFFFF; }, "cannot be in this file", nullptr},
        {"absurd weight set count", [](katest::ModelFile& f) { f.weightSetCount = 0x40000000; }, "cannot be in this file", nullptr},
        {"absurd vertex count", [](katest::ModelFile& f) { f.meshes[1].vertexCount = 0x20000000; },
         "Mesh of 536870912 vertices", nullptr},
        {"absurd index count", [](katest::ModelFile& f) { f.meshes[1].indexCount = 0x7FFFFFFF; },
         "[KaModel::load] Error on meshes loading.\n", nullptr},
        {"absurd bone name length", nullptr, "[KaModel::load] Truncated file.\n",
         [](Bytes& b) { b[28] = 0xFF; b[29] = 0xFF; b[30] = 0xFF; }},
        {"no weight tag",
         [](katest::ModelFile& f) {
             // With no sets left, the weight tag is the last four bytes, which is why the patch
             // hits size() - 4.
             f.weights.clear();
             // This vertex pointed at the set just removed (3 bones, so index 3 is the first set).
             // Left alone, it would itself be out of range and the case would break two things.
             f.meshes[0].matrixIndices[3] = 0;
         },
         "[KaModel::load] Unable to load weight.\n", [](Bytes& b) { b[b.size() - 4] = 'X'; }},
        {"cut in the last weight", nullptr, "[KaModel::load] Truncated weight set.\n", [](Bytes& b) { b.pop_back(); }},
        {"cut in a mesh", nullptr, "[KaModel::load] Error on meshes loading.\n", [](Bytes& b) { b.resize(700); }},
    };
    for (const BrokenModel& c : cases) {
        katest::ModelFile file = katest::sampleModel(13);
        if (c.change)
            c.change(file);
        Bytes bytes = file.bytes();
        // For damage the structs cannot express. The cut at 700 bytes falls in the second mesh,
        // which starts at 672: its tag and five numbers end at 696 and its name's length at 700,
        // so the name itself is missing.
        if (c.changeBytes)
            c.changeBytes(bytes);
        KaModel model;
        bool loaded = true;
        const std::string log = capturedStdout([&] { loaded = loadBytes(model, bytes); });
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        // Some cases fail late, such as the cut in the last weight, which comes after the bones
        // and meshes in the file, so these checks cover the clean-up of a half-filled model.
        EXPECT_EQ(model.meshes.size(), 0u) << c.what;
        EXPECT_EQ(model.bones.size(), 0u) << c.what;
        EXPECT_EQ(model.weights.size(), 0u) << c.what;
        EXPECT_EQ(model.flags, 0u) << c.what;
    }
}

TEST(KaModelFile, MissingFileAndUnknownMagicAreLogged)
{
    const std::string dir = katest::freshDir(katest::testName());
    KaModel model;
    std::string log = capturedStdout([&] { EXPECT_FALSE(model.loadFile((dir + "/none.kamd").c_str())); });
    EXPECT_NE(log.find("[KaModel::load] Can't open file : " + dir + "/none.kamd.\n"), std::string::npos) << log;
    // Longer than four bytes, so it is the magic that is refused and not a short file.
    katest::writeFile(dir + "/other.kamd", std::string("PNG?....."));
    log = capturedStdout([&] { EXPECT_FALSE(model.loadFile((dir + "/other.kamd").c_str())); });
    EXPECT_EQ(log, "[KaModel::load] Unknown format.\n");
}

// ------------------------------------------------------------- posing

// A model of 'boneCount' identity bones in a chain and one mesh "body" whose
// vertex v uses matrix index indices[v].
void makeChain(KaModel& model, unsigned boneCount, const std::vector<KaVector3f32>& vertices,
               const std::vector<uint16_t>& indices)
{
    // Starts from an empty model, so anything a test sets up has to come after this call.
    model.clear();
    model.bones.resize(boneCount);
    // Bone 0 is the root and each other bone hangs on the one before it, which keeps parents ahead
    // of children as the loader demands too.
    for (unsigned i = 0; i < boneCount; ++i)
        model.bones[i].parent = i == 0 ? KaModel::noParent : uint16_t(i - 1);
    model.meshes.resize(1);
    KaMesh& m = model.meshes[0];
    m.setName("body");
    // No triangles are needed, since posing works on vertices. The indices argument must hold an
    // entry for each vertex.
    m.setup(unsigned(vertices.size()), 0, 5, 0, 0);
    for (unsigned v = 0; v < vertices.size(); ++v) {
        m.setVertex(v, vertices[v]);
        m.setNormal(v, KaVector3f32(0, 0, 2));
        m.setMatrixIndex(v, indices[v]);
    }
}

struct PoseCase
{
    const char* what;
    std::function<void(KaModel&)> setUp;
    uint16_t matrixIndex;
    KaVector3f32 expected;
};

TEST(KaModelPose, WorkedExamples)
{
    const KaVector3f32 p(1, 2, 3);
    // Identity bones already turn (1, 2, 3) into (-1, 2, 3), because the skeleton mirrors x.
    // Translations add up before the mirror: 1 + 1 = 2 gives -2. The root rotation acts after it:
    // (-1, 2) turned a quarter about z is (-2, -1). An index beyond bones and sets leaves the
    // vertex untouched, not even mirrored.
    const std::vector<PoseCase> cases = {
        {"identity skeleton, root", nullptr, 0, KaVector3f32(-1, 2, 3)},
        {"identity skeleton, child", nullptr, 1, KaVector3f32(-1, 2, 3)},
        {"identity skeleton, grandchild", nullptr, 2, KaVector3f32(-1, 2, 3)},
        {"translated root", [](KaModel& m) { m.bones[0].trs.setTranslation(KaVector3f32(1, 0, 0)); }, 0,
         KaVector3f32(-2, 2, 3)},
        {"child of a translated root",
         [](KaModel& m) {
             m.bones[0].trs.setTranslation(KaVector3f32(1, 0, 0));
             m.bones[1].trs.setTranslation(KaVector3f32(0, 2, 0));
         },
         1, KaVector3f32(-2, 4, 3)},
        {"root rotation a quarter turn about z",
         [](KaModel& m) { m.rootRotation = KaQuaternion(0, 0, 0.70710677f, 0.70710677f); }, 0,
         KaVector3f32(-2, -1, 3)},
        {"bind matrix",
         [](KaModel& m) {
             // One matrix for each bone. The bind matrix moves the vertex before the bone does: 1
             // - 0.5 = 0.5, mirrored to -0.5.
             m.bindMatrices.resize(3);
             m.bindMatrices[0].m[12] = -0.5f;
         },
         0, KaVector3f32(-0.5f, 2, 3)},
        {"weight set of the child and grandchild",
         [](KaModel& m) {
             // Becomes matrix index 3, the first after the three bones. Both bones have the same
             // matrix and the weights add up to 1, so the vertex lands where a single bone would
             // put it.
             KaArray<KaModel::weightElement> set;
             set.resize(2);
             set[0].weight = 0.25f;
             set[0].boneIndex = 1;
             set[1].weight = 0.75f;
             set[1].boneIndex = 2;
             m.weights.pushBack(set);
         },
         3, KaVector3f32(-1, 2, 3)},
        {"weights adding up to a half",
         [](KaModel& m) {
             // Weights are not scaled up to 1: half of (-1, 2, 3) is (-0.5, 1, 1.5). The first
             // entry keeps the bone index it was made with, which makes no difference while the
             // bones are all identity.
             KaArray<KaModel::weightElement> set;
             set.resize(2);
             set[0].weight = 0.25f;
             set[1].weight = 0.25f;
             set[1].boneIndex = 2;
             m.weights.pushBack(set);
         },
         3, KaVector3f32(-0.5f, 1, 1.5f)},
        {"stored root matrix",
         [](KaModel& m) {
             // Takes the place of the root's whole matrix, mirror included: x is 1 + 3 = 4 and
             // stays positive.
             m.useStoredRootMatrix = true;
             m.storedRootMatrix.m[12] = 3.0f;
         },
         0, KaVector3f32(4, 2, 3)},
        {"matrix index beyond every list", nullptr, 9, p},
    };
    for (const PoseCase& c : cases) {
        KaModel model;
        makeChain(model, 3, {p}, {c.matrixIndex});
        if (c.setUp)
            c.setUp(model);
        model.update();
        ASSERT_EQ(model.meshes[0].updatedVertices.size, 1u) << c.what;
        expectNear(model.meshes[0].updatedVertices.data[0], c.expected, c.what);
    }
}

TEST(KaModelPose, TheStoredRootMatrixServesOneUpdate)
{
    KaModel model;
    makeChain(model, 2, {KaVector3f32(1, 2, 3)}, {0});
    model.useStoredRootMatrix = true;
    model.storedRootMatrix.m[12] = 3.0f;
    model.update();
    expectNear(model.meshes[0].updatedVertices.data[0], KaVector3f32(4, 2, 3), "first update");
    // update() clears the switch itself, so the next call computes the root from the bones again
    // and the mirror returns.
    EXPECT_FALSE(model.useStoredRootMatrix);
    model.update();
    expectNear(model.meshes[0].updatedVertices.data[0], KaVector3f32(-1, 2, 3), "second update");
}

TEST(KaModelPose, ALoneBoneIsARootWhateverItsParent)
{
    KaModel model;
    makeChain(model, 1, {KaVector3f32(1, 2, 3)}, {0});
    // There is no bone 7. The result matches the rotated root in the worked examples, so the index
    // is not followed and the root rotation applies.
    model.bones[0].parent = 7;
    model.rootRotation = KaQuaternion(0, 0, 0.70710677f, 0.70710677f);
    model.update();
    expectNear(model.meshes[0].updatedVertices.data[0], KaVector3f32(-2, -1, 3), "lone bone");
}

TEST(KaModelPose, AnimationDrivesTheBonesItNames)
{
    // Empties the queue first, so that the count of 1 at the end comes from this test alone.
    KaObject::deletePendingObjects();
    katest::AnimationFile file = katest::sampleAnimation(1);
    KaIntrusivePtr<KaModelAnimation> anim(new KaModelAnimation());
    KaStream stream;
    katest::fill(stream, file.bytes());
    ASSERT_TRUE(anim->load(stream));
    // Halfway between the keys at frames 0 and 10, whose x goes from 0 to 10: hence 5.
    anim->currentFrame = 5;

    KaModel model;
    // With vertices at the origin, the updated positions show where the bones are, and the root's
    // own rotation track does not move the first one.
    makeChain(model, 2, {KaVector3f32(0, 0, 0), KaVector3f32(0, 0, 0)}, {0, 1});
    model.bones[0].name = "root";
    model.bones[1].name = "unknown";
    model.bones[1].trs.setTranslation(KaVector3f32(0, 0, 7));
    model.animation = anim;
    const KaTRS t = model.boneTRS(0, anim);
    EXPECT_TRUE(t.translation() == KaVector3f32(5, 0, 0));
    // A bone the animation does not name keeps its rest transform.
    EXPECT_TRUE(model.boneTRS(1, anim).translation() == KaVector3f32(0, 0, 7));
    model.update();
    const KaVector3f32 root = model.meshes[0].updatedVertices.data[0];
    EXPECT_NEAR(root.x, -5.0f, 1e-5f);
    // The order matters: once the local reference is gone, the model holds the last one, and
    // dropping that puts the animation in the queue.
    anim = nullptr;
    model.animation = nullptr;
    // The model's reference goes through deferred deletion.
    EXPECT_EQ(KaObject::pendingObjects().size(), 1u);
    KaObject::deletePendingObjects();
}

// Records the bones the callbacks see and moves the root.
struct BoneWatcher
{
    std::vector<std::string> names;
    bool seen(KaString& name, KaMatrix4x4& m)
    {
        names.push_back(name.c_str());
        // m[13] is the y part of the translation. The matrix comes by reference, so the change
        // stays in the skeleton.
        if (name == "root")
            m.m[13] += 10.0f;
        return false;
    }
};

TEST(KaModelPose, BoneMatrixCallbacksChangeWhatChildrenSee)
{
    KaModel model;
    makeChain(model, 2, {KaVector3f32(0, 0, 0), KaVector3f32(0, 0, 0)}, {0, 1});
    model.bones[0].name = "root";
    model.bones[1].name = "child";
    BoneWatcher watcher;
    model.boneMatrixCallbacks.pushBack(KaSmartPointer<KaModel::BoneMatrixCallback>(
        new KaCallback2Param<KaString&, KaMatrix4x4&, BoneWatcher>(&watcher, &BoneWatcher::seen, 0.0f)));
    model.update();
    // Parents come before their children; the child's matrix is built from the changed root, which
    // is why it ends up at y = 10 too.
    EXPECT_EQ(watcher.names, (std::vector<std::string>{"root", "child"}));
    expectNear(model.meshes[0].updatedVertices.data[0], KaVector3f32(0, 10, 0), "root");
    expectNear(model.meshes[0].updatedVertices.data[1], KaVector3f32(0, 10, 0), "child");
}

KaIntrusivePtr<KaModelAnimation> stillAnimation(const char* bone, const KaVector3f32& t)
{
    katest::AnimationFile file;
    file.mode = 1;
    file.frameCount = 1;
    katest::AnimationBone b;
    b.name = bone;
    b.translations = {{0.0f, t}};
    file.bones = {b};
    KaIntrusivePtr<KaModelAnimation> anim(new KaModelAnimation());
    KaStream stream;
    katest::fill(stream, file.bytes());
    // An ASSERT would not compile here, as it returns without a value.
    EXPECT_TRUE(anim->load(stream));
    return anim;
}

TEST(KaModelPose, BonesBlenderCrossFadesThenTakesOver)
{
    katest::DrivenAnimationClock clock;
    clock.frame(0);
    KaModel model;
    makeChain(model, 1, {KaVector3f32(0, 0, 0)}, {0});
    model.bones[0].name = "root";
    model.animation = stillAnimation("root", KaVector3f32(0, 0, 0));
    KaIntrusivePtr<KaModelAnimation> next = stillAnimation("root", KaVector3f32(8, 0, 0));
    ASSERT_TRUE(model.blendToAnimation(next, 2.0f));
    // A null animation is refused and leaves the running blend in place, as the steps below show.
    EXPECT_FALSE(model.blendToAnimation(KaIntrusivePtr<KaModelAnimation>(), 1.0f));

    // Microseconds on the clock against a blend of 2 seconds: at 500000 a quarter has passed, 8 x
    // 0.25 = 2, mirrored to -2. At 2000000 the blender is gone and the new animation alone drives
    // the bone, so later frames stay at -8.
    const struct
    {
        int64_t us;
        float x;
        unsigned blenders;
    } steps[] = {{0, 0.0f, 1}, {500000, -2.0f, 1}, {1000000, -4.0f, 1}, {2000000, -8.0f, 0}, {3000000, -8.0f, 0}};
    for (const auto& s : steps) {
        clock.frame(s.us);
        model.update();
        EXPECT_NEAR(model.meshes[0].updatedVertices.data[0].x, s.x, 1e-4f) << s.us;
        EXPECT_EQ(model.bonesBlenders.size(), s.blenders) << s.us;
    }
    EXPECT_TRUE(model.animation == next);
    model.clear();
    model.animation = nullptr;
    // References are dropped first, because the call below frees what is already queued.
    next = nullptr;
    KaObject::deletePendingObjects();
}

TEST(KaModelPose, MeshBlenderFadesTheMeshesItNames)
{
    katest::DrivenAnimationClock clock;
    clock.frame(0);
    KaModel model;
    model.bones.resize(1);
    // Names are matched by part: "arm" also takes in left_arm_01, while leg and the empty name are
    // left alone. Mesh 4 is the target.
    const char* names[] = {"arm", "left_arm_01", "leg", "", "target"};
    model.meshes.resize(5);
    for (unsigned i = 0; i < 5; ++i) {
        KaMesh& m = model.meshes[i];
        m.setName(names[i]);
        m.setup(1, 0, 5, 0, 0);
        m.setVertex(0, KaVector3f32(i == 4 ? 5.0f : 1.0f, 0, 0));
        m.setNormal(0, KaVector3f32(0, 0, 1));
    }
    // Five meshes end at index 4, so 5 is refused, and the outer check wants something in the log
    // about it.
    EXPECT_FALSE(capturedStdout([&] { EXPECT_FALSE(model.blendToMesh("arm", 5, 2.0f)); }).empty());
    ASSERT_TRUE(model.blendToMesh("arm", 4, 2.0f));
    // A timer counts from the first frame after its start.
    clock.frame(0);

    // 0.5 of 2 seconds. For the two matching meshes that makes -1.25 - 0.75 = -2.
    clock.frame(500000);
    model.update();
    // A quarter of the target's pose (-5) and three quarters of its own (-1).
    const float expected[] = {-2.0f, -2.0f, -1.0f, -1.0f, -5.0f};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_NEAR(model.meshes[i].updatedVertices.data[0].x, expected[i], 1e-5f) << names[i];

    clock.frame(2000000);
    model.update();
    // At the end of the fade the matching meshes are hidden, the target stays visible and the
    // blender is gone from the list.
    EXPECT_FALSE(model.meshes[0].visible());
    EXPECT_TRUE(model.meshes[4].visible());
    EXPECT_EQ(model.meshBlenders.size(), 0u);
    EXPECT_TRUE(model.meshes[2].visible());
}

TEST(KaModelPose, ModelSideSkinningSumsEachVertex)
{
    KaModel model;
    makeChain(model, 2, {KaVector3f32(1, 2, 3), KaVector3f32(1, 2, 3)}, {0, 2});
    // Bit 0 picks the path that sums each vertex over its weights in place of blending the
    // matrices first.
    model.flags = 1;
    KaArray<KaModel::weightElement> set;
    set.resize(2);
    // Matrix index 2 is the first set, as there are two bones. 0.25 + 0.25 = 0.5, so the vertex
    // ends at half of (-1, 2, 3).
    set[0].weight = 0.25f;
    set[1].weight = 0.25f;
    set[1].boneIndex = 1;
    model.weights.pushBack(set);
    model.update();
    const KaMesh& m = model.meshes[0];
    expectNear(m.updatedVertices.data[0], KaVector3f32(-1, 2, 3), "own bone");
    expectNear(m.updatedVertices.data[1], KaVector3f32(-0.5f, 1, 1.5f), "weight set");
    // Normals come out normalised.
    expectNear(m.updatedNormals.data[1], KaVector3f32(0, 0, 1), "normal");
    // The blended matrices are left alone on this path.
    EXPECT_EQ(model.blendedMatrices.size(), 1u);
    EXPECT_TRUE(model.blendedMatrices[0] == KaMatrix4x4());
}

TEST(KaModelPose, ABonelessModelOnlyAppliesItsVertexAnimation)
{
    KaModel model;
    model.meshes.resize(2);
    model.meshes[0].setName("body");
    model.meshes[1].setName("other");
    for (unsigned i = 0; i < 2; ++i) {
        model.meshes[i].setup(2, 0, 5, 0, 0);
        model.meshes[i].setVertex(1, KaVector3f32(1, 1, 1));
        // Plants old results, which update() has to throw away when there is neither skeleton nor
        // animation.
        model.meshes[i].resizeUpdated(2);
    }
    model.update();
    EXPECT_EQ(model.boneMatrices.size(), 0u);
    EXPECT_EQ(model.meshes[0].updatedVertices.size, 0u);
    EXPECT_EQ(model.meshes[1].updatedVertices.size, 0u);

    KaIntrusivePtr<KaModelVertexAnimation> anim(new KaModelVertexAnimation());
    KaStream stream;
    katest::fill(stream, katest::sampleVertexAnimation(2).bytes());
    ASSERT_TRUE(anim->load(stream));
    // 500 ms is the key at 15 thirtieths, where vertex 1 stands at (1, 1, 0). The mesh's own z was
    // 1, so the 0 shows that the animation was applied; x stays positive because there is no
    // skeleton to mirror it.
    anim->time = 500.0;
    model.vertexAnimation = anim;
    model.update();
    // The animation has three vertices and the mesh two: the mesh's count decides.
    ASSERT_EQ(model.meshes[0].updatedVertices.size, 2u);
    expectNear(model.meshes[0].updatedVertices.data[1], KaVector3f32(1, 1, 0), "animated");
    EXPECT_EQ(model.meshes[1].updatedVertices.size, 0u);
    EXPECT_EQ(model.boneMatrices.size(), 0u);
    model.vertexAnimation = nullptr;
    anim = nullptr;
    KaObject::deletePendingObjects();
}

TEST(KaModelPose, SetColorReachesEveryMesh)
{
    KaModel model;
    model.meshes.resize(2);
    model.meshes[0].setup(3, 0, 5, 0, 0);
    model.meshes[1].setup(5, 0, 5, 0, 0);
    model.setColor(KaColor(10, 20, 30, 128));
    EXPECT_TRUE(model.color() == KaColor(10, 20, 30, 128));
    EXPECT_EQ(model.meshes[0].colors.size, 3u);
    EXPECT_EQ(model.meshes[1].colors.size, 5u);
    EXPECT_TRUE(model.meshes[1].colors.data[4] == KaColor(10, 20, 30, 128));
    EXPECT_TRUE(model.meshes[1].hasAlpha);
}

TEST(KaModelPose, ALoadedModelPosesWithItsFileData)
{
    KaModel model;
    ASSERT_TRUE(loadBytes(model, katest::sampleModel(13).bytes()));
    model.update();
    ASSERT_EQ(model.boneMatrices.size(), 3u);
    ASSERT_EQ(model.blendedMatrices.size(), 1u);
    // Root: C x T(1, 0, 0), so the origin goes to (-1, 0, 0).
    expectNear(model.boneMatrices[0] * KaVector3f32(0, 0, 0), KaVector3f32(-1, 0, 0), "root");
    // The blended matrix is the weighted sum of the bone matrices.
    KaMatrix4x4 sum = model.boneMatrices[1] * 0.25f;
    sum += model.boneMatrices[2] * 0.75f;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(model.blendedMatrices[0].m[i], sum.m[i], 1e-5f) << i;
    const KaMesh& body = model.meshes[0];
    // Vertex 3 has matrix index 3, which is the weight set after three bones.
    expectNear(body.updatedVertices.data[3], sum.transformAffine(body.vertices.data[3]), "weighted vertex");
}

} // namespace
