// Truncated and bit-flipped copies of every valid model, skeletal animation
// and vertex animation file: each must load cleanly or fail cleanly (the
// tests run under the address and undefined-behaviour sanitizers), and what
// loads must pose, skin and draw without reading outside its arrays. A GL
// context is needed: a flipped byte can turn an empty texture name into one.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/KaCamera.h"
#include "core/KaCore.h"
#include "scene/KaModel.h"
#include "KaModelFixtures.h"
#include "foundation/KaObject.h"
#include "render/KaRenderer.h"
#include "KaTestCapture.h"
#include "KaTestGl.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"
#include "KaWindowCamera.h"

using katest::Bytes;

namespace {

class KaModelFuzzGlTest : public katest::GlWindowTest
{
protected:
    KaModelFuzzGlTest() : GlWindowTest("KaModelFuzzGlTest", 64, 64) {}

    void SetUp() override
    {
        GlWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        katest::quietly([] {
            KaCore::instance();
            KaRenderer::instance()->init();
        });
        camera = KaIntrusivePtr<KaCamera>(new KaCamera());
        katest::setUpWindowCamera(*camera, 64, 64);
        dir = katest::freshDir(katest::testName());
        path = dir + "/fuzzed";

        // What the animations are tried on.
        KaStream stream;
        katest::fill(stream, katest::sampleModel(13).bytes());
        ASSERT_TRUE(base.load(stream));
    }

    void TearDown() override
    {
        base.clear();
        base.resetAnimations();
        camera = KaIntrusivePtr<KaCamera>();
        GlWindowTest::TearDown();
    }

    void write(const Bytes& bytes) { katest::writeFile(path, bytes); }

    // Poses and draws a model through the camera; the transparent parts too.
    void drawFrame(KaModel& model)
    {
        model.update();
        camera->apply();
        model.draw();
        KaCamera::restore();
        KaRenderer::instance()->renderTransparentMeshes();
        KaObject::deletePendingObjects();
    }

    bool runModel(const Bytes& bytes)
    {
        write(bytes);
        KaModel model;
        if (!model.loadFile(path.c_str())) {
            EXPECT_EQ(model.meshes.size(), 0u);
            EXPECT_EQ(model.bones.size(), 0u);
            return false;
        }
        drawFrame(model);
        // The other skinning path over the same data.
        model.flags ^= 1u;
        drawFrame(model);
        return true;
    }

    bool runAnimation(const Bytes& bytes)
    {
        write(bytes);
        KaIntrusivePtr<KaModelAnimation> anim(new KaModelAnimation());
        if (!anim->loadFile(path.c_str())) {
            EXPECT_EQ(anim->boneNames.size(), 0u);
            return false;
        }
        anim->repeatCount = -1;
        base.animation = anim;
        for (double ms : {0.0, 130.0, 470.0, 1000.0, 99999.0}) {
            anim->update(ms);
            // The first frames there are and one past them.
            const uint32_t frames = anim->numberOfFrames() < 40 ? anim->numberOfFrames() : 40;
            for (uint32_t f = 0; f <= frames; ++f)
                for (uint32_t b = 0; b <= anim->boneNames.size(); ++b)
                    anim->getTRS(f, b);
            base.update();
        }
        base.animation = nullptr;
        KaObject::deletePendingObjects();
        return true;
    }

    bool runVertexAnimation(const Bytes& bytes)
    {
        write(bytes);
        KaIntrusivePtr<KaModelVertexAnimation> anim(new KaModelVertexAnimation());
        if (!anim->loadFile(path.c_str())) {
            EXPECT_EQ(anim->keys.size(), 0u);
            return false;
        }
        // Whatever its name, it deforms the first mesh.
        base.meshes[0].setName(anim->name);
        base.vertexAnimation = anim;
        for (double ms : {0.0, 250.0, 999.0, 1000.0, 12345.0}) {
            anim->update(ms);
            base.update();
            base.flags ^= 1u;
            base.update();
        }
        base.vertexAnimation = nullptr;
        base.meshes[0].setName("body");
        KaObject::deletePendingObjects();
        return true;
    }

    KaIntrusivePtr<KaCamera> camera;
    KaModel base;
    std::string dir;
    std::string path;
};

TEST_F(KaModelFuzzGlTest, BrokenModelFiles)
{
    const Bytes files[] = {
        katest::sampleModel(11, "skin.png").bytes(),
        katest::sampleModel(13).bytes(),
        katest::wrapKaz0(katest::sampleModel(13, "a.png").bytes()),
    };
    for (const Bytes& valid : files) {
        const katest::FuzzReport report = katest::fuzzBytes(valid, [this](const Bytes& b) { return runModel(b); });
        EXPECT_GT(report.runs, valid.size());
    }
}

TEST_F(KaModelFuzzGlTest, BrokenSkeletalAnimationFiles)
{
    const Bytes files[] = {
        katest::sampleAnimation(0).bytes(),
        katest::sampleAnimation(1).bytes(),
        katest::wrapKaz0(katest::sampleAnimation(1).bytes()),
    };
    for (const Bytes& valid : files)
        katest::fuzzBytes(valid, [this](const Bytes& b) { return runAnimation(b); });
}

TEST_F(KaModelFuzzGlTest, BrokenVertexAnimationFiles)
{
    const Bytes files[] = {
        katest::sampleVertexAnimation(2).bytes(),
        katest::sampleVertexAnimation(256).bytes(),
    };
    for (const Bytes& valid : files)
        katest::fuzzBytes(valid, [this](const Bytes& b) { return runVertexAnimation(b); });
}

} // namespace
