// GUI scripts with pictures and texts: every attribute of every constructor
// reaches its widget, and a menu-like script is drawn and read back.
#include <GL/gl.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/KaCore.h"
#include "ui/KaLuaGUI.h"
#include "KaPointerPump.h"
#include "core/KaResource.h"
#include "KaTestSupport.h"

namespace {

// Encodes a single-colour picture in memory, so the tests need no image files of their own. The
// alpha of c is dropped, as the pixels are stored as plain RGB.
std::string makePng(uint32_t width, uint32_t height, const KaColor& c)
{
    std::vector<uint8_t> pixels;
    for (uint32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {c.r, c.g, c.b});
    png_image image;
    // The libpng simplified API expects a zeroed structure with its version set before any other
    // use; the remaining fields then describe the raw pixels.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no output buffer this call only reports the bytes needed. The second call does the
    // writing and sets size to what was used, to which the string is then cut. A row stride of 0
    // means tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, &out[0], &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Replaces each occurrence of from. The search resumes after the inserted text, so a replacement
// that contains from is not expanded again. An empty from must not be passed: it would match at
// each step and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Gives each test a window, a folder of its own and a fresh GUI. A test loads a script with
// load(), attaches a layout to the window if it wants it drawn, calls frame() and then samples the
// picture with at().
class KaLuaGUIGlTest : public katest::PumpedWindowTest
{
protected:
    void SetUp() override
    {
        PumpedWindowTest::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so it has to be
        // checked here before more is built on top of it.
        if (HasFatalFailure())
            return;
        katest::quietly([] { KaCore::instance()->setLanguage("en"); });
        dir = katest::freshDir(katest::testName());
        gui.reset(new KaLuaGUI());
    }
    void TearDown() override
    {
        // The GUI goes first, then the objects queued for deletion, then the resource manager, so
        // that widgets are gone before the resources they use. The base's teardown comes last
        // because the steps above may still need what it set up.
        gui.reset();
        KaObject::deletePendingObjects();
        KaResourceManager::deleteInstance();
        PumpedWindowTest::TearDown();
    }

    // The script (with the test font's path for @FONT@) written as name in
    // the test's folder, and loaded; what was logged.
    std::string load(const std::string& script, const std::string& name)
    {
        katest::writeFile(dir + "/" + name, replaced(script, "@FONT@", KA_TEST_FONT));
        bool ok = false;
        // The lambda stores the result in ok while the capture returns the printed text. The check
        // is EXPECT rather than ASSERT because a function that returns a value cannot use the
        // fatal form; the log is shown if loading failed.
        const std::string log = katest::capturedStdout([&] { ok = gui->load(KaPath((dir + "/" + name).c_str())); });
        EXPECT_TRUE(ok) << log;
        return log;
    }

    // Draws one frame on black and copies it into pixels as four bytes per point. The transparent
    // meshes have their own pass after the window's render, and the back buffer is read because
    // nothing has been swapped yet.
    void frame()
    {
        KaRenderer* renderer = KaRenderer::instance();
        renderer->setClearColor(KaColor(0, 0, 0, 255));
        renderer->reset();
        window->render();
        renderer->renderTransparentMeshes();
        glFinish();
        pixels.resize(size_t(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // The drawn colour at a point of the layout world.
    KaColor at(float worldX, float worldY) const
    {
        const int x = column(worldX);
        // OpenGL returns the bottom row first while row() counts from the top, so the row is
        // flipped. frame() must have run before, and the point must lie inside the window, since
        // the index is not checked.
        const int y = kHeight - 1 - row(worldY);
        const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
        // Alpha is fixed at 255 so that comparisons with opaque colours do not depend on what
        // blending left in the framebuffer's alpha.
        return KaColor(p[0], p[1], p[2], 255);
    }

    std::string dir;
    std::unique_ptr<KaLuaGUI> gui;
    std::vector<uint8_t> pixels;
};

// Brings the interface pointer to the type the widget getters return, so the two can be compared.
// The result is null if the name was not found or the object is not a KaLayout.
KaLayout* asLayout(KaILayout* l)
{
    return dynamic_cast<KaLayout*>(l);
}

} // namespace

TEST_F(KaLuaGUIGlTest, EveryAttributeReachesItsWidget)
{
    const char* data = std::getenv("KA_TEST_DATA");
    ASSERT_NE(data, nullptr);
    // Written before the script is loaded and into the same folder, because the expected surface
    // path below lies beside the script.
    katest::writeFile(dir + "/pic.png", makePng(8, 4, KaColor(0, 0, 255, 255)));
    const std::string log = load(katest::readFile(std::string(data) + "/luagui/every.lua"), "every.lua");
    EXPECT_EQ(log, "");

    KaSpriteLayout* up = gui->spriteLayout("up");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(std::string(up->surface->path().c_str()), dir + "/pic.png");
    EXPECT_FLOAT_EQ(up->userSize().x, 40);
    EXPECT_FLOAT_EQ(up->userSize().y, 20);
    EXPECT_FLOAT_EQ(up->surface->leftCropping, 0.1f);
    EXPECT_FLOAT_EQ(up->surface->rightCropping, 0.2f);
    EXPECT_FLOAT_EQ(up->surface->topCropping, 0.3f);
    EXPECT_FLOAT_EQ(up->surface->bottomCropping, 0.4f);
    EXPECT_EQ(up->surface->frameAnimation.repeatCount, -1);
    EXPECT_TRUE(up->surface->frameAnimation.reverse);
    EXPECT_FALSE(up->surface->frameAnimation.timer.stopped); // play
    EXPECT_TRUE(up->color() == KaColor(44, 0, 0, 128));
    EXPECT_FLOAT_EQ(up->anchor().x, 0.25f);
    EXPECT_FLOAT_EQ(up->anchor().y, 0.75f);
    EXPECT_EQ(up->positionType(), KaILayout::Pixel);
    EXPECT_FLOAT_EQ(up->userPosition().x, 0.5f); // the missing item keeps x
    EXPECT_FLOAT_EQ(up->userPosition().y, 7);

    KaButtonLayout* button = gui->buttonLayout("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->upLayout(), static_cast<KaLayout*>(up));
    EXPECT_EQ(button->downLayout(), asLayout(gui->layout("down")));
    EXPECT_EQ(button->disabledLayout(), asLayout(gui->layout("disabled")));
    EXPECT_EQ(button->rollOverLayout(), asLayout(gui->layout("rollOver")));
    EXPECT_EQ(button->hitZone(), asLayout(gui->layout("hit")));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->clickPassThrough);
    EXPECT_EQ(std::string(button->validationSound.c_str()), "click.ogg");
    EXPECT_FLOAT_EQ(button->validationSoundVolume, 0.5f);
    EXPECT_EQ(asLayout(gui->layout("buttonChild"))->parent(), static_cast<KaI3DObject2*>(button));

    KaCheckboxLayout* box = gui->checkboxLayout("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->activeLayout(), asLayout(gui->layout("a")));
    EXPECT_EQ(box->unactiveLayout(), asLayout(gui->layout("u")));
    EXPECT_EQ(box->activeDisabledLayout(), asLayout(gui->layout("ad")));
    EXPECT_EQ(box->unactiveDisabledLayout(), asLayout(gui->layout("ud")));
    EXPECT_EQ(box->activeRollOverLayout(), asLayout(gui->layout("ar")));
    EXPECT_EQ(box->unactiveRollOverLayout(), asLayout(gui->layout("ur")));
    EXPECT_EQ(box->hitZone(), asLayout(gui->layout("boxHit")));
    EXPECT_TRUE(box->clickPassThrough);
    EXPECT_EQ(std::string(box->activationSound.c_str()), "on.ogg");
    EXPECT_EQ(std::string(box->unactivationSound.c_str()), "off.ogg");

    KaListLayout* list = gui->listLayout("list");
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->direction.x, 1);
    EXPECT_FLOAT_EQ(list->direction.y, 0);
    EXPECT_FLOAT_EQ(list->minimumMargin.z, 4);
    EXPECT_FLOAT_EQ(list->maximumMargin.x, 5);
    EXPECT_EQ(list->childCount(), 2);

    KaILayout* root = gui->layout("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->sizeType(), KaILayout::Percent);
    EXPECT_FLOAT_EQ(root->userSize().x, 0.5f);
    EXPECT_FLOAT_EQ(root->ratio(), 1.5f);
    EXPECT_EQ(root->ratioMode(), KaILayout::LetterBox); // given as the string "1"
    EXPECT_FLOAT_EQ(root->safeAreaRatio(), 1.25f);
    EXPECT_FLOAT_EQ(root->anchor().y, 1);
    EXPECT_EQ(root->positionType(), KaILayout::Percent);
    EXPECT_FLOAT_EQ(root->userPosition().x, 0.25f);
    EXPECT_FALSE(asLayout(root)->visible());
    EXPECT_TRUE(asLayout(root)->color() == KaColor(255, 0, 0, 255));

    KaClipLayout* clip = gui->clipLayout("clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->userSize().x, 64);

    KaITextLayout* text = gui->textLayout("text");
    ASSERT_NE(text, nullptr);
    // The GUI hands out texts by their interface; the line spacing is reached through the concrete
    // class, so the cast must succeed before it is read.
    KaTextLayout* plain = dynamic_cast<KaTextLayout*>(text);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(text->text().c_str()), "Hello");
    EXPECT_FLOAT_EQ(plain->textBase().interLine(), 3);
    EXPECT_EQ(text->wrapMode(), 1);
    EXPECT_EQ(text->textSizeType(), KaITextLayout::Proportional);
    EXPECT_EQ(text->textSizeProportionalToWidth(), 800);

    KaExtendedTextLayout* longText = gui->extendedTextLayout("long");
    ASSERT_NE(longText, nullptr);
    // An extended text can be fetched by either getter, and both must lead to the same object.
    EXPECT_EQ(gui->textLayout("long"), static_cast<KaITextLayout*>(longText));
    EXPECT_EQ(std::string(longText->text().c_str()), "Long text");
    // The extended text is a composite: line spacing is read from its inner text layout and the
    // scrolling values from its inner scrolling layout, so these checks show that the attributes
    // are passed on.
    EXPECT_FLOAT_EQ(longText->textLayout.textBase().interLine(), 2);
    EXPECT_EQ(longText->wrapMode(), 0);
    EXPECT_EQ(longText->textSizeType(), KaITextLayout::Fixed);
    EXPECT_EQ(longText->textSizeProportionalToWidth(), 640);
    EXPECT_EQ(longText->scrollingLayout.autoScrollDelay, 250u);
    EXPECT_FLOAT_EQ(longText->scrollingLayout.autoScrollAnimation1Speed, 0.2f);
    EXPECT_FLOAT_EQ(longText->scrollingLayout.autoScrollAnimation2Speed, 0.2f);

    KaScrollingLayout* scroll = gui->scrollingLayout("scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->contentLayout(), asLayout(gui->layout("content")));
    EXPECT_EQ(scroll->inertiaAnimationDuration, 700u);
    EXPECT_EQ(scroll->inertiaAnimationCurve().size(), 3u);
    EXPECT_FLOAT_EQ(scroll->direction.x, 1);
    EXPECT_FLOAT_EQ(scroll->direction.y, 0);
    EXPECT_FALSE(scroll->enclose);
    EXPECT_FALSE(scroll->mouseControl());
    EXPECT_FALSE(scroll->dragSurface.visible());
    EXPECT_EQ(scroll->autoScrollLoop, 3);
    EXPECT_EQ(scroll->autoScrollDelay, 100u);
    EXPECT_FALSE(scroll->autoScrollAnimation1Enabled);
    EXPECT_EQ(scroll->autoScrollAnimation1Delay, 200u);
    EXPECT_FLOAT_EQ(scroll->autoScrollAnimation1Speed, 0.3f);
    EXPECT_FLOAT_EQ(scroll->autoScrollAnimation1Curve()[1], 0.25f);
    EXPECT_FALSE(scroll->autoScrollAnimation2Enabled);
    EXPECT_EQ(scroll->autoScrollAnimation2Delay, 400u);
    EXPECT_FLOAT_EQ(scroll->autoScrollAnimation2Speed, 0.6f);
    EXPECT_FLOAT_EQ(scroll->autoScrollAnimation2Curve()[1], 0.75f);

    KaLuaGUI::PositionAnimation* slide = gui->layoutPositionLinearAnimation("slide");
    KaLuaGUI::AnchorAnimation* anchor = gui->layoutAnchorLinearAnimation("anchor");
    KaLuaGUI::ColorAnimation* fade = gui->colorLinearAnimation("fade");
    KaLuaGUI::RotationAnimation* turn = gui->rotationLinearAnimation("turn");
    ASSERT_TRUE(slide && anchor && fade && turn);
    EXPECT_FLOAT_EQ(slide->duration, 300);
    EXPECT_FLOAT_EQ(anchor->duration, 200);
    EXPECT_FLOAT_EQ(anchor->endValue.z, 1);
    EXPECT_FLOAT_EQ(fade->duration, 100);
    EXPECT_TRUE(fade->endValue == KaColor(0, 0, 0, 255));
    EXPECT_FLOAT_EQ(turn->duration, 50);
    // A unit quaternion holds the sine and cosine of half the angle, so a half turn about z gives
    // z = 1 and w = 0. The float cosine comes out as a tiny non-zero number, hence the absolute
    // tolerance for w.
    EXPECT_FLOAT_EQ(turn->endValue.z, 1); // sin 90 degrees
    EXPECT_NEAR(turn->endValue.w, 0, 1e-6);
    EXPECT_EQ(slide->target, nullptr); // the owner gives the targets
}

// Covers a script path with no folder part. The files go to the working folder, under names taken
// from the test to keep them apart from other files there.
TEST_F(KaLuaGUIGlTest, PicturesNextToAScriptGivenWithoutAFolder)
{
    // "./" names a file beside the script as given to load: for a bare
    // name, the working folder.
    katest::writeFile("KaLuaGUIGlTestPic.png", makePng(2, 2, KaColor(0, 255, 0, 255)));
    katest::writeFile("KaLuaGUIGlTest.lua", "KaSpriteLayout{name = 'pic', image = './KaLuaGUIGlTestPic.png'}");
    std::string log = katest::capturedStdout([&] { gui->load(KaPath("KaLuaGUIGlTest.lua")); });
    KaSpriteLayout* pic = gui->spriteLayout("pic");
    ASSERT_NE(pic, nullptr) << log;
    // The "./" is gone and no folder is put in front, as the script's own path has none.
    EXPECT_EQ(std::string(pic->surface->path().c_str()), "KaLuaGUIGlTestPic.png");
    EXPECT_FLOAT_EQ(pic->ratio(), 1); // the picture was loaded
    // The script gives no size, so the 2 comes from the picture's own width.
    EXPECT_FLOAT_EQ(pic->userSize().x, 2);
}

TEST_F(KaLuaGUIGlTest, AMenuIsDrawn)
{
    katest::writeFile(dir + "/bg.png", makePng(4, 4, KaColor(0, 0, 255, 255)));
    katest::writeFile(dir + "/red.png", makePng(4, 4, KaColor(255, 0, 0, 255)));
    // Three 40-high buttons in a 200-high list leave 80, so two gaps of 40 put their centres at
    // -80, 0 and 80 from the list's. Each picture fills its button by percentage. The backslashes
    // pass through the raw string untouched and are resolved by Lua; load() fills in the font.
    const std::string log = load(R"(
        local function button(name)
            return KaButtonLayout{name = name, sizeType = Pixel, size = {160, 40},
                upLayout = KaSpriteLayout{image = "./red.png", sizeType = Percent, size = {1, 1}}}
        end
        KaLayout{name = "menu", sizeType = Percent, size = {1, 1},
            KaSpriteLayout{name = "background", image = "./bg.png", sizeType = Percent, size = {1, 1}},
            KaListLayout{name = "buttons", sizeType = Pixel, size = {160, 200}, direction = {0, 1},
                positionType = Pixel, position = {-160, 0},
                button("play"), button("options"), button("quit")},
            KaExtendedTextLayout{name = "credits", sizeType = Pixel, size = {200, 60},
                positionType = Pixel, position = {160, 0}, color = {255, 255, 255},
                text = "<font file=\"@FONT@\" size=\"24\"/>Made by us<br/>with care<br/>and Lua<br/>and more"},
        }
    )",
                                 "Menu.lua");
    EXPECT_EQ(log, "");
    KaLayout* menu = asLayout(gui->layout("menu"));
    ASSERT_NE(menu, nullptr);
    window->addChild(menu);
    frame();

    // The background everywhere the widgets leave free.
    const KaColor blue(0, 0, 255, 255);
    const KaColor red(255, 0, 0, 255);
    // Both points lie clear of the widgets: the list covers x from -240 to -80 and the credits x
    // from 60 to 260, and neither reaches 200 up or down from the centre.
    EXPECT_TRUE(at(0, -200) == blue);
    EXPECT_TRUE(at(300, 220) == blue);
    // Each button's picture at its place.
    for (const char* name : {"play", "options", "quit"}) {
        KaButtonLayout* b = gui->buttonLayout(name);
        ASSERT_NE(b, nullptr);
        // The world position is the button's centre, well inside its 160 by 40 picture, so
        // rounding at the edges cannot matter.
        const KaVector3f32 p = b->worldPosition();
        EXPECT_TRUE(at(p.x, p.y) == red) << name << " at " << p.x << "," << p.y;
    }
    // The text: white glyph pixels inside the box, and none of the
    // clipped lines below it.
    KaExtendedTextLayout* credits = gui->extendedTextLayout("credits");
    ASSERT_NE(credits, nullptr);
    // The four lines must be taller than the 60-high box, otherwise nothing would be cut off and
    // the check below the box would prove nothing.
    EXPECT_GT(credits->textLayout.size().y, 60);
    const KaVector3f32 c = credits->worldPosition();
    int inside = 0, below = 0;
    for (int y = -30; y < 30; ++y)
        for (int x = -100; x < 100; ++x)
            inside += at(c.x + x, c.y + y).r > 128 && at(c.x + x, c.y + y).b > 128 ? 1 : 0;
    // The box ends 30 below its centre; starting at 32 leaves a small margin for rounding at the
    // edge. Red alone is enough here, since the blue background has none.
    for (int y = 32; y < 80; ++y)
        for (int x = -100; x < 100; ++x)
            below += at(c.x + x, c.y + y).r > 128 ? 1 : 0;
    EXPECT_GT(inside, 50);
    EXPECT_EQ(below, 0);

    // Unloading hides the menu at once.
    gui->unload();
    frame();
    EXPECT_TRUE(at(0, 0) == KaColor(0, 0, 0, 255));
}
