// Material values without OpenGL: construction, comparison, reset.
#include <gtest/gtest.h>

#include "render/KaMaterial.h"

namespace {

// Starts from a default object and reads the fields one by one, so a failure names the field whose
// default moved.
TEST(KaMaterial, ConstructionGivesTheDefaults)
{
    const KaMaterial m;
    EXPECT_TRUE(m.texture.isNull());
    EXPECT_EQ(m.mode, 1);
    EXPECT_TRUE(m.ambient == KaColor(0, 0, 0, 255));
    EXPECT_TRUE(m.diffuse == KaColor(255, 255, 255, 255));
    EXPECT_TRUE(m.specular == KaColor(0, 0, 0, 255));
    EXPECT_TRUE(m.emission == KaColor(0, 0, 0, 255));
    EXPECT_EQ(m.shininess, 0.0f);
    EXPECT_FALSE(m.lighting);
    EXPECT_FALSE(m.textureGeneration);

    // The two-argument constructor takes a null texture and mode 2; the white diffuse below shows
    // that the colour defaults still apply.
    const KaMaterial withMode(KaIntrusivePtr<Ka3DTexture>(), 2);
    EXPECT_EQ(withMode.mode, 2);
    EXPECT_TRUE(withMode.diffuse == KaColor(255, 255, 255, 255));
}

TEST(KaMaterial, EqualityComparesEverythingButTextureGeneration)
{
    struct Change
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(KaMaterial&);
        bool stillEqual;
    };
    const Change changes[] = {
        {"textureGeneration", [](KaMaterial& m) { m.textureGeneration = true; }, true},
        {"mode", [](KaMaterial& m) { m.mode = 0; }, false},
        {"ambient", [](KaMaterial& m) { m.ambient.g = 1; }, false},
        {"diffuse alpha", [](KaMaterial& m) { m.diffuse.a = 254; }, false},
        {"specular", [](KaMaterial& m) { m.specular.b = 9; }, false},
        {"emission", [](KaMaterial& m) { m.emission.r = 3; }, false},
        {"shininess", [](KaMaterial& m) { m.shininess = 0.5f; }, false},
        {"lighting", [](KaMaterial& m) { m.lighting = true; }, false},
        // -0 compares equal to +0 as a float.
        {"negative zero shininess", [](KaMaterial& m) { m.shininess = -0.0f; }, true},
    };
    for (const Change& c : changes) {
        // Two fresh defaults for each row, so b differs from a by a single edit and a failure
        // points at one field.
        KaMaterial a;
        KaMaterial b;
        c.apply(b);
        EXPECT_EQ(a == b, c.stillEqual) << c.what;
        // Both operators are checked so that != stays the exact negation of ==.
        EXPECT_EQ(a != b, !c.stillEqual) << c.what;
    }
}

TEST(KaMaterial, ResetColorsKeepsTextureAndMode)
{
    // Mode 0 differs from the default 1, so a reset that also restored the mode would fail the
    // checks below.
    KaMaterial m(KaIntrusivePtr<Ka3DTexture>(), 0);
    m.ambient = KaColor(1, 2, 3, 4);
    m.diffuse = KaColor(5, 6, 7, 8);
    m.specular = KaColor(9, 10, 11, 12);
    m.emission = KaColor(13, 14, 15, 16);
    m.shininess = 20.0f;
    m.lighting = true;
    m.textureGeneration = true;
    m.resetColors();
    // Equality ignores textureGeneration, which is why that flag gets its own check on the next
    // line.
    EXPECT_TRUE(m == KaMaterial(KaIntrusivePtr<Ka3DTexture>(), 0));
    EXPECT_FALSE(m.textureGeneration);
    EXPECT_EQ(m.mode, 0);
}

} // namespace
