// Mesh data without OpenGL: set-up, copying, colours, transparency and
// skinning.
#include <cstdint>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "scene/KaMesh.h"

namespace {

// Builds a material without a texture. Both alphas default to 255, so a case names only what makes
// it differ: materialOf(2, 255, 10) is mode 2 with opaque ambient and a diffuse alpha of 10.
KaMaterial materialOf(int mode, uint8_t ambientAlpha = 255, uint8_t diffuseAlpha = 255)
{
    KaMaterial m(KaIntrusivePtr<Ka3DTexture>(), mode);
    m.ambient.a = ambientAlpha;
    m.diffuse.a = diffuseAlpha;
    return m;
}

TEST(KaMesh, ConstructionAndSetup)
{
    KaMesh mesh;
    EXPECT_FALSE(mesh.drawNormals);
    EXPECT_FALSE(mesh.hasAlpha);
    EXPECT_TRUE(mesh.queueTransparent);
    EXPECT_EQ(mesh.mode, 0);
    EXPECT_EQ(mesh.textureEnvMode, GL_MODULATE);
    // GL_POINTS is 0, so an untouched mesh already holds a primitive that OpenGL knows, and
    // primitiveType() maps it back to type 1.
    EXPECT_EQ(mesh.primitiveType(), 1);

    // A value other than the expected one, so the check after setup() proves that setup() wrote
    // the mode. Type 5 becomes GL_TRIANGLES, which is 4.
    mesh.mode = 3;
    mesh.setup(4, 6, 5, 2, 77);
    EXPECT_EQ(mesh.mode, GL_TRIANGLES);
    EXPECT_EQ(mesh.primitiveType(), 5);
    EXPECT_EQ(mesh.vertices.size, 4u);
    EXPECT_EQ(mesh.indices.size, 6u);
    EXPECT_EQ(mesh.materials.size(), 2u);
    // Matrix indices are sized by the vertex count, not by the index count of 6, and they start at
    // matrix 0.
    EXPECT_EQ(mesh.matrixIndices.size, 4u);
    EXPECT_EQ(mesh.matrixIndex(3), 0u);
    EXPECT_EQ(mesh.extraValue, 77u);
    EXPECT_TRUE(mesh.materialAt(1) == KaMaterial());

    // Types outside 1..7 keep the mode.
    for (uint32_t type : {0u, 8u}) {
        mesh.setup(1, 1, type, 0, 0);
        EXPECT_EQ(mesh.mode, GL_TRIANGLES) << type;
    }
    // 9 is GL_POLYGON, which no type in 1..7 stands for here, so the way back gives 0.
    mesh.mode = 9;
    EXPECT_EQ(mesh.primitiveType(), 0);
}

TEST(KaMesh, SettersSizeTheirArraysAndStayInside)
{
    KaMesh mesh;
    mesh.setup(3, 3, 5, 2, 0);
    // setup() was given no normals. The first write sizes the array to the vertex count, so normal
    // 1 lands in an array of 3 rather than 2.
    mesh.setNormal(1, KaVector3f32(0, 0, 1));
    EXPECT_EQ(mesh.normals.size, 3u);
    EXPECT_TRUE(mesh.normal(1) == KaVector3f32(0, 0, 1));
    mesh.setTextureCoord(2, KaVector2f32(0.5f, 1));
    EXPECT_EQ(mesh.textureCoords.size, 3u);
    EXPECT_TRUE(mesh.hasTextureCoords());
    EXPECT_FALSE(mesh.hasColors());
    // Alpha 255 creates the colours but leaves hasAlpha down; one step lower, 254, is enough to
    // raise it.
    mesh.setVertexColor(0, KaColor(1, 2, 3, 255));
    EXPECT_EQ(mesh.colors.size, 3u);
    EXPECT_FALSE(mesh.hasAlpha);
    // New colour entries are opaque black.
    EXPECT_TRUE(mesh.color(2) == KaColor(0, 0, 0, 255));
    mesh.setVertexColor(1, KaColor(1, 2, 3, 254));
    EXPECT_TRUE(mesh.hasAlpha);
    // This array follows the number of materials, 2, and not the number of vertices.
    mesh.setFacesPerMaterial(1, 9);
    EXPECT_EQ(mesh.facesPerMaterial.size, 2u);
    EXPECT_EQ(mesh.facesPerMaterial.data[1], 9u);

    // Beyond the arrays: nothing written, zero read.
    mesh.setVertex(3, KaVector3f32(1, 1, 1));
    // The last valid index is 2, so 3 is the first one outside. The setters must not grow an
    // existing array, or a bad index would change the size of the mesh.
    mesh.setIndex(3, 5);
    mesh.setMaterial(2, materialOf(0));
    EXPECT_EQ(mesh.vertices.size, 3u);
    EXPECT_TRUE(mesh.vertex(3) == KaVector3f32());
    EXPECT_EQ(mesh.index(3), 0u);
    EXPECT_EQ(mesh.materials.size(), 2u);
    // materialAt tolerates any index: a default material.
    EXPECT_TRUE(mesh.materialAt(1000) == KaMaterial());

    // Clearing also gives the memory back, hence the capacity of 0. The primitive mode survives
    // it.
    mesh.clear();
    EXPECT_FALSE(mesh.hasAlpha);
    EXPECT_EQ(mesh.vertices.size, 0u);
    EXPECT_EQ(mesh.vertices.capacity, 0u);
    EXPECT_EQ(mesh.normals.size, 0u);
    EXPECT_EQ(mesh.materials.size(), 0u);
    EXPECT_EQ(mesh.mode, GL_TRIANGLES);
}

// The cases fix the precedence. A generated texture makes the part opaque whatever else is set;
// otherwise mode 1, an ambient or diffuse alpha below 255, or alpha in the vertex colours makes it
// transparent.
TEST(KaMesh, TransparencyOfAPart)
{
    struct Case
    {
        const char* what;
        KaMaterial material;
        bool alphaColors;
        bool textureGeneration;
        bool transparent;
    };
    const Case cases[] = {
        {"mode 1 with opaque colours", materialOf(1), false, false, true},
        {"mode 0 opaque", materialOf(0), false, false, false},
        {"mode 2 opaque", materialOf(2), false, false, false},
        {"mode 0, ambient alpha", materialOf(0, 200), false, false, true},
        {"mode 2, diffuse alpha", materialOf(2, 255, 10), false, false, true},
        {"mode 0, alpha vertex colours", materialOf(0), true, false, true},
        {"generated texture, mode 1", materialOf(1), false, true, false},
        {"generated texture, alpha colours", materialOf(0, 1, 1), true, true, false},
    };
    for (const Case& c : cases) {
        KaMesh mesh;
        mesh.setup(3, 3, 5, 1, 0);
        // The table is const, so the flag is set on a copy before the mesh takes the material.
        KaMaterial m = c.material;
        m.textureGeneration = c.textureGeneration;
        mesh.setMaterial(0, m);
        // One vertex with alpha 100 is enough: it raises hasAlpha for the whole mesh, and
        // therefore for part 1 below, which has no material.
        if (c.alphaColors)
            mesh.setVertexColor(0, KaColor(0, 0, 0, 100));
        EXPECT_EQ(mesh.isTransparent(0), c.transparent) << c.what;
        // A part without material: only the vertex colours count.
        EXPECT_EQ(mesh.isTransparent(1), c.alphaColors) << c.what;
    }
}

TEST(KaMesh, SetColorFillsTheVertexColours)
{
    KaMesh mesh;
    mesh.setup(4, 6, 5, 0, 0);
    int announced = 0;
    struct Probe
    {
        int* count;
        bool hit()
        {
            ++*count;
            return false;
        }
    } probe{&announced};
    // The handler is taken off again further down with the same object, method and 0.0f that it
    // was added with.
    mesh.onWorldColorChanged().add(&probe, &Probe::hit, 0.0f);
    mesh.setColor(KaColor(10, 20, 30, 200));
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(mesh.colors.size, 4u);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_TRUE(mesh.color(i) == KaColor(10, 20, 30, 200)) << i;
    EXPECT_TRUE(mesh.hasAlpha);
    // Repainting everything opaque does not lower hasAlpha: it was raised by the alpha of 200 and
    // stays up.
    mesh.setColor(KaColor(255, 255, 255, 255));
    EXPECT_TRUE(mesh.color(3) == KaColor(255, 255, 255, 255));
    EXPECT_TRUE(mesh.hasAlpha);
    mesh.onWorldColorChanged().remove(&probe, &Probe::hit, 0.0f);

    // Through a parent: the world colour.
    Ka3DObject2 parent;
    // The mesh's own white combined with this colour gives (255, 0, 255), so the vertices show
    // that the parent's colour takes part.
    parent.setColor(KaColor(255, 0, 255, 255));
    mesh.setParent(&parent);
    mesh.setColor(KaColor(255, 255, 255, 255));
    EXPECT_TRUE(mesh.color(0) == KaColor(255, 0, 255, 255));
    // The parent is declared after the mesh and so is destroyed first; the link has to be cut
    // before that.
    mesh.setParent(nullptr);

    // Without vertices the colours stay as they are.
    KaMesh empty;
    // The mesh remembers the colour itself, but with no vertex to carry the alpha of 4, hasAlpha
    // stays down.
    empty.setColor(KaColor(1, 2, 3, 4));
    EXPECT_EQ(empty.colors.size, 0u);
    EXPECT_FALSE(empty.hasAlpha);
    EXPECT_TRUE(empty.color() == KaColor(1, 2, 3, 4));
}

TEST(KaMesh, AssignSharesMaterialsUntilOneChanges)
{
    KaMesh source;
    source.setName("glyph");
    source.setPosition(KaVector3f32(1, 2, 3));
    source.setup(3, 3, 5, 1, 42);
    source.setVertex(2, KaVector3f32(7, 8, 9));
    source.setVertexColor(0, KaColor(0, 0, 0, 1));
    source.setMaterial(0, materialOf(0));
    source.setFacesPerMaterial(0, 1);
    source.queueTransparent = false;
    source.drawNormals = true;
    source.useOwnMatrix = true;
    source.ownMatrix.translate(KaVector3f32(5, 0, 0));
    source.textureEnvMode = GL_REPLACE;
    // Gives the source three deformed points, all zero, next to its real vertices. They are the
    // source's own state and must not reach a copy.
    source.resizeUpdated(3);

    KaMesh copy(source);
    EXPECT_STREQ(copy.name().c_str(), "glyph");
    EXPECT_TRUE(copy.position() == KaVector3f32(1, 2, 3));
    EXPECT_TRUE(copy.vertex(2) == KaVector3f32(7, 8, 9));
    EXPECT_TRUE(copy.hasAlpha);
    EXPECT_FALSE(copy.queueTransparent);
    // The source has this switched on, so false shows that the copy starts with its own default.
    EXPECT_FALSE(copy.drawNormals);
    EXPECT_TRUE(copy.useOwnMatrix);
    EXPECT_TRUE(copy.ownMatrix == source.ownMatrix);
    EXPECT_EQ(copy.textureEnvMode, GL_REPLACE);
    EXPECT_EQ(copy.extraValue, 42u);
    EXPECT_EQ(copy.facesPerMaterial.size, 1u);
    EXPECT_EQ(copy.updatedVertices.size, 0u);
    // Both meshes hold one material list, counted twice. The list is split when one of them
    // changes it.
    EXPECT_EQ(copy.materials.referenceCount(), 2u);

    // A change through one mesh never shows through the other.
    copy.setMaterial(0, materialOf(2));
    EXPECT_EQ(source.materialAt(0).mode, 0);
    EXPECT_EQ(copy.materialAt(0).mode, 2);
    copy.setVertex(2, KaVector3f32());
    // Read from the array directly, because vertex() would return the deformed point instead.
    EXPECT_TRUE(source.vertices.data[2] == KaVector3f32(7, 8, 9));
    // The source draws its deformed points while it has them.
    EXPECT_TRUE(source.vertex(2) == KaVector3f32());

    KaMesh other;
    // Switched on beforehand, so the check shows that assignment resets the flag and does not
    // merely skip it.
    other.drawNormals = true;
    other = source;
    EXPECT_FALSE(other.drawNormals);
    EXPECT_EQ(other.materials.size(), 1u);
    // Self-assignment must not empty the mesh before reading from it; the three vertices have to
    // survive.
    other = other;
    EXPECT_EQ(other.vertices.size, 3u);
}

TEST(KaMesh, SkinningMovesPointsByTheirMatrix)
{
    KaMesh mesh;
    mesh.setup(3, 3, 5, 0, 0);
    for (unsigned v = 0; v < 3; ++v) {
        mesh.setVertex(v, KaVector3f32(1, 0, 0));
        mesh.setNormal(v, KaVector3f32(0, 1, 0));
    }
    // Indices run through the bones first and then through the blended matrices. With two bones, 0
    // and 1 are bones, 2 is blended entry 0, and 9 matches nothing.
    mesh.setMatrixIndex(0, 1);
    mesh.setMatrixIndex(1, 2);
    mesh.setMatrixIndex(2, 9);

    KaArray<KaMatrix4x4> bones;
    KaMatrix4x4 identity;
    bones.pushBack(identity);
    KaMatrix4x4 moved;
    // The scale acts on the point before the move does: (1, 0, 0) becomes (2, 0, 0) and then (2,
    // 0, 5). The move itself is not doubled.
    moved.translate(KaVector3f32(0, 0, 5));
    moved.scale(KaVector3f32(2, 2, 2));
    bones.pushBack(moved);
    KaArray<KaMatrix4x4> blended;
    // A quarter turn about z: x goes to y, y to -x.
    KaMatrix4x4 turned;
    // The matrix is stored by columns: m[0] and m[1] are where x goes, m[4] and m[5] where y goes.
    turned.m[0] = 0;
    turned.m[1] = 1;
    turned.m[4] = -1;
    turned.m[5] = 0;
    blended.pushBack(turned);

    mesh.applySkinning(&bones, &blended);
    // Bone 1: scaled and moved; index 2 is the first blended matrix; 9 is
    // beyond both: the identity. Normals take no translation and stay as
    // long as the matrix makes them.
    EXPECT_TRUE(mesh.vertex(0) == KaVector3f32(2, 0, 5));
    EXPECT_TRUE(mesh.normal(0) == KaVector3f32(0, 2, 0));
    EXPECT_TRUE(mesh.vertex(1) == KaVector3f32(0, 1, 0));
    EXPECT_TRUE(mesh.normal(1) == KaVector3f32(-1, 0, 0));
    EXPECT_TRUE(mesh.vertex(2) == KaVector3f32(1, 0, 0));
    // The rest pose is left alone and the results go into separate arrays, so skinning again does
    // not build on the last result.
    EXPECT_TRUE(mesh.vertices.data[0] == KaVector3f32(1, 0, 0));

    // Without bones the deformed arrays are dropped, and vertex() falls back to the rest pose.
    mesh.applySkinning(nullptr);
    EXPECT_EQ(mesh.updatedVertices.size, 0u);
    EXPECT_EQ(mesh.updatedNormals.size, 0u);
    EXPECT_TRUE(mesh.vertex(0) == KaVector3f32(1, 0, 0));

    // A hidden mesh is not skinned.
    mesh.setVisible(false);
    // The arrays were emptied above, so a size of 0 shows that this call filled nothing.
    mesh.applySkinning(&bones, &blended);
    EXPECT_EQ(mesh.updatedVertices.size, 0u);
}

TEST(KaMesh, DefaultMaterialWithoutTextureIsMode1)
{
    KaMesh mesh;
    mesh.setup(1, 1, 5, 3, 0);
    mesh.defaultMaterial(KaIntrusivePtr<Ka3DTexture>());
    // The three materials from setup() are replaced by a single one, not filled in one by one.
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materialAt(0).mode, 1);
    EXPECT_TRUE(mesh.materialAt(0).texture.isNull());
}

} // namespace
