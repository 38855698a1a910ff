// Materials on a real context: the state apply leaves, the colours a blend
// mode gives once drawn, and material records read from bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include <gtest/gtest.h>

#include "render/Ka3DTexture.h"
#include "core/KaCore.h"
#include "codec/KaImage.h"
#include "render/KaMaterial.h"
#include "render/KaRenderer.h"
#include "core/KaResource.h"
#include "foundation/KaStream.h"
#include "KaTestCapture.h"
#include "KaTestFiles.h"
#include "KaTestGl.h"
#include "KaTestStream.h"
#include "KaTestSupport.h"

namespace {

// Window size, also used as the viewport. drawQuad reads the pixel at half of each, (32, 32), well
// away from the quad's edges.
const int kWidth = 64;
const int kHeight = 64;

// A texture of one colour.
KaIntrusivePtr<Ka3DTexture> plainTexture(const KaColor& c)
{
    // With all 64 texels equal, filtering and texture coordinates cannot alter the sampled colour,
    // so a drawn pixel depends only on the material state.
    KaImage image;
    image.create(KaImage::RGBA, 8, 8);
    image.fill(c.r, c.g, c.b, c.a);
    KaIntrusivePtr<Ka3DTexture> texture(new Ka3DTexture());
    texture->loadImage(image);
    return texture;
}

// Writes a 2x2 image with three channels and no alpha, which is why the texture read from it is
// expected to have the RGB format. Returns false when libpng cannot write the file.
bool writePng(const std::string& path)
{
    const uint8_t rows[2 * 2 * 3] = {10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30};
    png_image image;
    // libpng requires the structure to be zeroed and its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are tightly packed, 6 bytes each here.
    return png_image_write_to_file(&image, path.c_str(), 0, rows, 0, nullptr) != 0;
}

// A material no record gives, to see that a failed read changes nothing.
KaMaterial sentinel()
{
    // Mode 7, ambient 70 to 73 and shininess 77 differ from what the records in these tests carry,
    // so a field overwritten by a failed read shows up in the comparison.
    KaMaterial m(KaIntrusivePtr<Ka3DTexture>(), 7);
    m.ambient = KaColor(70, 71, 72, 73);
    m.shininess = 77.0f;
    return m;
}

class KaMaterialGlTest : public katest::GlRendererTest
{
protected:
    KaMaterialGlTest() : GlRendererTest("KaMaterialGlTest", kWidth, kHeight) {}

    void SetUp() override
    {
        GlRendererTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be tested here before going on.
        if (HasFatalFailure())
            return;
        KaCore::instance()->variantsEnabled = false;
    }

    void TearDown() override
    {
        // Resources go before the base class takes down what its own SetUp built. Deleting the
        // manager also keeps textures loaded by one test from being found by the next.
        KaResourceManager::deleteInstance();
        GlRendererTest::TearDown();
    }

    // A textured quad over the whole window, on black, drawn with m.
    KaColor drawQuad(const KaMaterial& m)
    {
        // Over black, blending adds nothing from the background, so the pixel is the texel scaled
        // by the blend factor alone.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, kWidth, kHeight);
        // With both matrices set to identity, vertex coordinates are clip coordinates, and -1 to 1
        // covers the whole viewport.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Has to come before glBegin, since state changes such as enabling or binding are not
        // allowed between glBegin and glEnd.
        m.apply();
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        // Goes through the renderer rather than glDisable, so that the renderer's own record of
        // the texture state stays in step with GL.
        renderer->disableTexture();
        glFinish();
        uint8_t px[4] = {};
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return KaColor(px[0], px[1], px[2], px[3]);
    }
};

TEST_F(KaMaterialGlTest, BlendModeDecidesWhereTheAlphaComesFrom)
{
    // One row per draw. The alphas 127 and 130 sit on either side of the 0.5 threshold (0.498 and
    // 0.510), and the last row shows that mode 0 draws at full strength even with a texture alpha
    // of 0.
    struct Case
    {
        int mode;
        uint8_t textureAlpha;
    };
    // Mode 0 takes alpha from the (opaque white) colour alone; mode 1
    // multiplies in the texture's; other modes also drop alphas of 0.5 or less.
    const Case cases[] = {{0, 64}, {1, 64}, {2, 64}, {2, 200}, {5, 127}, {5, 130}, {0, 0}};
    for (const Case& c : cases) {
        const KaColor texel(200, 100, 40, c.textureAlpha);
        KaMaterial m(plainTexture(texel), c.mode);
        const float a = c.mode == 0 ? 1.0f : c.textureAlpha / 255.0f;
        const bool dropped = c.mode != 0 && c.mode != 1 && !(a > 0.5f);
        // The expected factor for all three channels. Mode 1 with alpha 64 gives 0.251, so red 200
        // becomes about 50. Mode 2 with alpha 64 is dropped and stays black, while alpha 200 gives
        // 0.784 and red about 157.
        const float k = dropped ? 0.0f : a;
        const KaColor got = drawQuad(m);
        // The tolerance of 2 absorbs rounding in 8-bit blending.
        EXPECT_NEAR(got.r, 200 * k, 2.0) << "mode " << c.mode << " alpha " << int(c.textureAlpha);
        EXPECT_NEAR(got.g, 100 * k, 2.0) << "mode " << c.mode << " alpha " << int(c.textureAlpha);
        EXPECT_NEAR(got.b, 40 * k, 2.0) << "mode " << c.mode << " alpha " << int(c.textureAlpha);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaMaterialGlTest, ApplySetsTheFixedFunctionState)
{
    KaIntrusivePtr<Ka3DTexture> texture = plainTexture(KaColor(1, 2, 3, 255));
    KaMaterial m(texture, 0);
    m.lighting = true;
    m.diffuse = KaColor(10, 20, 30, 40);
    m.specular = KaColor(255, 0, 0, 255);
    m.shininess = 12.0f;
    m.apply();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // GL and the renderer each hold this state, so both are checked; if they disagreed, a later
    // change that trusts the renderer's record could be skipped.
    EXPECT_TRUE(renderer->isTextureEnabled());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(katest::glInt(GL_TEXTURE_BINDING_2D), GLint(texture->glName()));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    // Combine mode with alpha replaced by the primary colour is how mode 0 ignores the texture's
    // alpha: the result takes its alpha from the current colour only.
    EXPECT_EQ(env, GL_COMBINE);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, &env);
    EXPECT_EQ(env, GL_REPLACE);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, &env);
    EXPECT_EQ(env, GL_PRIMARY_COLOR);
    GLfloat f[4] = {};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, f);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, f);
    EXPECT_FLOAT_EQ(f[0], 12.0f);
    // The current colour goes through the renderer's cache.
    EXPECT_TRUE(renderer->currentColor() == m.diffuse);
    glGetFloatv(GL_CURRENT_COLOR, f);
    // Green 20 of 255 is 0.0784. With a zero tolerance the conversion from bytes to floats could
    // fail on rounding alone.
    EXPECT_NEAR(f[1], 20 / 255.0f, 1e-6f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

    // Texture generation overrides other settings: although lighting is requested and the mode is
    // 2, both lighting and the alpha test end up off. Texturing is switched on even though no
    // texture is set.
    KaMaterial generated;
    generated.mode = 2;
    generated.lighting = true;
    generated.textureGeneration = true;
    generated.diffuse = KaColor(0, 51, 102, 255);
    // Texturing is still on from the first apply. Turning it off here means the checks below show
    // that the second apply enabled it.
    renderer->disableTexture();
    generated.apply();
    for (GLenum g : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        EXPECT_TRUE(glIsEnabled(g));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(renderer->isTextureEnabled());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_MODULATE);
    // All four material colours take the diffuse value here, not their own fields: 51 / 255 is 0.2
    // for green and 102 / 255 is 0.4 for blue.
    for (GLenum which : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION}) {
        glGetMaterialfv(GL_FRONT, which, f);
        EXPECT_NEAR(f[1], 0.2f, 1e-6f) << which;
        EXPECT_NEAR(f[2], 0.4f, 1e-6f) << which;
    }

    // Applied straight after the generated material, to show that apply also switches off what an
    // earlier material turned on, here the texture coordinate generation.
    KaMaterial tested;
    tested.mode = 2;
    tested.apply();
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    // Greater than 0.5, not equal to it, which is the rule the blend test relies on when it
    // expects alpha 127 to vanish and 130 to stay.
    EXPECT_EQ(katest::glInt(GL_ALPHA_TEST_FUNC), GL_GREATER);
    GLfloat ref = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_FLOAT_EQ(ref, 0.5f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaMaterialGlTest, TexturesCompareByTheirGlName)
{
    // Two textures with identical pixels but separate GL names, so they must compare as different.
    KaIntrusivePtr<Ka3DTexture> a = plainTexture(KaColor(1, 1, 1, 255));
    KaIntrusivePtr<Ka3DTexture> b = plainTexture(KaColor(1, 1, 1, 255));
    EXPECT_TRUE(KaMaterial(a, 1) == KaMaterial(a, 1));
    EXPECT_FALSE(KaMaterial(a, 1) == KaMaterial(b, 1));
    // A missing texture is tested on each side in turn, because the comparison has to cope with a
    // null pointer in either operand.
    EXPECT_FALSE(KaMaterial(a, 1) == KaMaterial());
    EXPECT_FALSE(KaMaterial() == KaMaterial(a, 1));
    // A copy shares the texture and counts it.
    const unsigned before = a->referenceCount();
    {
        // One reference for each of the two materials, hence plus 2. Leaving the block destroys
        // both and must bring the count back.
        KaMaterial copy(a, 0);
        KaMaterial other = copy;
        EXPECT_EQ(a->referenceCount(), before + 2);
    }
    EXPECT_EQ(a->referenceCount(), before);
}

TEST_F(KaMaterialGlTest, ReadTakesARecordAndItsTexture)
{
    const std::string dir = katest::freshDir(katest::testName());
    ASSERT_TRUE(writePng(dir + "/tex.png"));
    const std::vector<uint8_t> bytes = katest::materialRecord("tex.png", 2, 12.5f);
    // 36 bytes: a 4-byte name length, the 7 characters of the name padded to 8, the mode, four
    // colours of 4 bytes each and the shininess.
    ASSERT_EQ(bytes.size(), 4u + 8u + 4u + 16u + 4u);

    KaStream s;
    katest::fill(s, bytes);
    KaMaterial m;
    ASSERT_TRUE(m.read(s, KaPath(dir.c_str())));
    // Ending exactly at the record's size shows that nothing was left over, so a record that
    // follows would start at the right place.
    EXPECT_EQ(s.tell(), uint32_t(bytes.size()));
    EXPECT_EQ(m.mode, 2);
    EXPECT_TRUE(m.ambient == KaColor(1, 2, 3, 4));
    EXPECT_TRUE(m.diffuse == KaColor(5, 6, 7, 8));
    EXPECT_TRUE(m.specular == KaColor(9, 10, 11, 12));
    // The record's emission is read past, not used.
    EXPECT_TRUE(m.emission == KaColor(0, 0, 0, 255));
    EXPECT_EQ(m.shininess, 12.5f);
    ASSERT_FALSE(m.texture.isNull());
    EXPECT_EQ(m.texture->format(), int(KaImage::RGB));
    // The texture is registered under the image's path with .3dtex added, not under the image's
    // path itself.
    EXPECT_STREQ(m.texture->resourcePath().c_str(), (dir + "/tex.png.3dtex").c_str());

    // The folder and name are put together as one normalised path: the same
    // texture comes back.
    katest::fill(s, bytes);
    KaMaterial again;
    // The trailing backslash makes the folder text differ from the first read, while naming the
    // same folder.
    ASSERT_TRUE(again.read(s, KaPath((dir + "\\").c_str())));
    // Pointer equality: the second read shares the texture already loaded instead of creating
    // another one.
    EXPECT_EQ(again.texture.get(), m.texture.get());

    // No name, no texture: one set before is let go.
    katest::fill(s, katest::materialRecord("", 0, 1.0f));
    // The material is reused on purpose, since it still holds the texture from the previous read
    // and an empty name has to clear it.
    ASSERT_TRUE(again.read(s, KaPath(dir.c_str())));
    EXPECT_TRUE(again.texture.isNull());
    EXPECT_EQ(again.mode, 0);
    // An empty name takes up no bytes after its length, so the record is 28 bytes long.
    EXPECT_EQ(s.tell(), 4u + 4u + 16u + 4u);
}

TEST_F(KaMaterialGlTest, ReadSkipsThePaddingAfterTheName)
{
    const std::string dir = katest::freshDir(katest::testName());
    // Lengths 1 to 5 run across a 4-byte boundary. Padding counted wrongly would shift the mode,
    // the colours and the shininess that follow, which the checks below would notice.
    for (const char* name : {"a", "ab", "abc", "abcd", "abcde"}) {
        const std::vector<uint8_t> bytes = katest::materialRecord(name, 3, 2.0f);
        KaStream s;
        katest::fill(s, bytes);
        KaMaterial m;
        // No image with these names was written to the folder, yet the read must succeed: a
        // texture that cannot be found does not make the record invalid. The output is silenced
        // for that reason.
        katest::quietly([&] { EXPECT_TRUE(m.read(s, KaPath(dir.c_str()))) << name; });
        EXPECT_EQ(s.tell(), uint32_t(bytes.size())) << name;
        EXPECT_EQ(m.mode, 3) << name;
        EXPECT_TRUE(m.ambient == KaColor(1, 2, 3, 4)) << name;
        EXPECT_EQ(m.shininess, 2.0f) << name;
    }
}

TEST_F(KaMaterialGlTest, ATruncatedRecordFailsAndChangesNothing)
{
    const std::string dir = katest::freshDir(katest::testName());
    for (const std::string& name : {std::string(), std::string("abc")}) {
        const std::vector<uint8_t> bytes = katest::materialRecord(name, 2, 3.0f);
        // Tries each length from 0 up to one byte short of the full record. The full length is
        // left out because that read succeeds.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            KaStream s;
            katest::fill(s, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
            // Fresh for each cut, so a change made by one failed read cannot hide in the next.
            KaMaterial m = sentinel();
            bool ok = true;
            const std::string log =
                katest::capturedStdout([&] { ok = m.read(s, KaPath(dir.c_str())); });
            EXPECT_FALSE(ok) << name << " cut at " << cut;
            EXPECT_NE(log.find("[KaMaterial::read]"), std::string::npos) << cut;
            // Holds even when only the last byte of the shininess is missing and the other fields
            // were already available. The read must therefore not touch the material until the
            // whole record has been taken in.
            EXPECT_TRUE(m == sentinel()) << name << " cut at " << cut;
            EXPECT_TRUE(m.texture.isNull()) << cut;
        }
    }
}

TEST_F(KaMaterialGlTest, HostileAndBitFlippedRecordsFailCleanly)
{
    const std::string dir = katest::freshDir(katest::testName());
    // A name length far beyond the record.
    std::vector<uint8_t> huge = katest::materialRecord("", 1, 0.0f);
    // Sets the length field to 0xFFFFFFFF in a 28-byte record. The read has to reject it and leave
    // the material as it was.
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    KaStream s;
    katest::fill(s, huge);
    KaMaterial m = sentinel();
    katest::quietly([&] { EXPECT_FALSE(m.read(s, KaPath(dir.c_str()))); });
    EXPECT_TRUE(m == sentinel());

    // Every single flipped bit: the read either fails or stays inside the bytes.
    const std::vector<uint8_t> bytes = katest::materialRecord("ab", 2, 3.0f);
    int failures = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> flipped = bytes;
            flipped[i] ^= uint8_t(1u << bit);
            // The stream is reused, so each fill has to replace the old bytes and start again from
            // the beginning.
            katest::fill(s, flipped);
            KaMaterial read = sentinel();
            bool ok = false;
            katest::quietly([&] { ok = read.read(s, KaPath(dir.c_str())); });
            EXPECT_LE(s.tell(), uint32_t(flipped.size()));
            // Only failed reads are compared with the sentinel. A flip in a colour byte, for
            // example, still gives a valid record that simply holds another value.
            if (!ok) {
                ++failures;
                EXPECT_TRUE(read == sentinel()) << "byte " << i << " bit " << bit;
            }
        }
    }
    // Flips of the name length's low bits make the record too short.
    EXPECT_GT(failures, 0);
}

} // namespace
