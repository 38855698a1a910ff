#pragma once
// The model, animation and vertex-animation files the scene tests and the
// model fuzz targets start from, made with the file writer.
#include <cstdint>
#include <string>

#include "KaModelFileWriter.h"

namespace katest {

// Three bones (the third named with 5 bytes, so 3 padding bytes follow),
// a two-part mesh with texture coordinates and colours whose vertices use
// bones and a weight set, and a plain mesh; one weight set over two bones.
// texture names the first material's texture (needs a GL context when not
// empty).
inline ModelFile sampleModel(uint32_t version, const std::string& texture = std::string())
{
    ModelFile f;
    f.version = version;
    f.flags = 0;
    ModelBone root;
    root.name = "root";
    root.translation = KaVector3f32(1.0f, 0.0f, 0.0f);
    ModelBone spine;
    spine.name = "spine";
    spine.parent = 0;
    spine.translation = KaVector3f32(0.0f, 2.0f, 0.0f);
    spine.rotation = KaQuaternion(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    ModelBone arm;
    arm.name = "arm_l";
    arm.parent = 1;
    arm.scale = KaVector3f32(2.0f, 2.0f, 2.0f);
    arm.bind.m[12] = -0.5f;
    f.bones = {root, spine, arm};

    ModelMesh body;
    body.name = "body";
    body.extra = 77;
    ModelMaterial opaque;
    opaque.texture = texture;
    opaque.mode = 0;
    opaque.ambient = KaColor(10, 20, 30, 255);
    opaque.shininess = 8.0f;
    opaque.emission = KaColor(255, 255, 255, 255);
    ModelMaterial tested;
    tested.mode = 2;
    tested.diffuse = KaColor(200, 100, 50, 255);
    body.materials = {opaque, tested};
    body.vertices = {KaVector3f32(-1, -1, 0), KaVector3f32(1, -1, 0), KaVector3f32(1, 1, 0),
                     KaVector3f32(-1, 1, 0)};
    body.textureCoords = {KaVector2f32(0, 0), KaVector2f32(1, 0), KaVector2f32(1, 1), KaVector2f32(0, 1)};
    body.normals = {KaVector3f32(0, 0, 1), KaVector3f32(0, 0, 1), KaVector3f32(0, 1, 0),
                    KaVector3f32(1, 0, 0)};
    body.colors = {KaColor(255, 255, 255, 255), KaColor(1, 2, 3, 200), KaColor(9, 9, 9, 255),
                   KaColor(4, 5, 6, 255)};
    body.faces = {1, 1};
    body.matrixIndices = {0, 1, 2, 3};
    body.indices = {0, 1, 2, 0, 2, 3};

    ModelMesh arm01;
    arm01.name = "left_arm_01";
    arm01.materials = {ModelMaterial()};
    arm01.vertices = {KaVector3f32(0, 0, 0), KaVector3f32(1, 0, 0), KaVector3f32(0, 1, 0)};
    arm01.normals = {KaVector3f32(0, 0, 1), KaVector3f32(0, 0, 1), KaVector3f32(0, 0, 1)};
    arm01.faces = {1};
    arm01.matrixIndices = {2, 2, 1};
    arm01.indices = {0, 1, 2};
    f.meshes = {body, arm01};

    f.weights = {{WeightEntry{0.25f, 1}, WeightEntry{0.75f, 2}}};
    return f;
}

// Two bones with translation and rotation tracks; keyed (mode 1) or dense
// (mode 0, one key per frame).
inline AnimationFile sampleAnimation(uint32_t mode)
{
    AnimationFile f;
    f.mode = mode;
    f.frameCount = 11;
    f.frameRate = 25.0f;
    AnimationBone root;
    root.name = "root";
    AnimationBone arm;
    arm.name = "arm_l";
    if (mode == 1) {
        root.translations = {{0.0f, KaVector3f32(0, 0, 0)}, {10.0f, KaVector3f32(10, 0, 0)}};
        root.rotations = {{0.0f, KaQuaternion()}, {10.0f, KaQuaternion(0, 0, 1, 0)}};
        arm.translations = {{0.0f, KaVector3f32(0, 1, 0)}};
        arm.rotations = {{5.0f, KaQuaternion(1, 0, 0, 0)}};
    } else {
        for (int k = 0; k < 4; ++k) {
            root.translations.push_back({float(k), KaVector3f32(float(k), 0, 0)});
            root.rotations.push_back({float(k), KaQuaternion()});
            arm.translations.push_back({float(k), KaVector3f32(0, float(k), 0)});
            arm.rotations.push_back({float(k), KaQuaternion(0, 0, 0, 1)});
        }
    }
    f.bones = {root, arm};
    return f;
}

// Three vertices over keys at 0, 15 and 30 thirtieths of a second; version
// 256 adds a translation matrix per vertex.
inline VertexAnimationFile sampleVertexAnimation(uint32_t version)
{
    VertexAnimationFile f;
    f.version = version;
    f.name = "body";
    f.vertexCount = 3;
    for (int k = 0; k < 3; ++k) {
        VertexKey key;
        key.time = 15.0f * float(k);
        for (int v = 0; v < 3; ++v) {
            key.positions.push_back(KaVector3f32(float(v), float(k), 0.0f));
            KaMatrix4x4 m;
            m.m[14] = float(v);
            key.matrices.push_back(m);
        }
        f.keys.push_back(key);
    }
    return f;
}

} // namespace katest
