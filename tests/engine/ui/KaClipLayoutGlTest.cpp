// Clip layouts drawn through the main window's camera (640 x 480) and read
// back: what their children draw stays inside the rectangle.
#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ui/KaClipLayout.h"
#include "scene/KaMesh.h"
#include "KaPointerPump.h"

namespace {

// A layout filled with one colour by a mesh, as the engine's drawables
// draw: through the renderer, which applies the scissor state.
class QuadLayout : public KaLayout
{
public:
    explicit QuadLayout(const KaColor& colour)
    {
        mesh.setup(4, 6, 5, 0, 0);
        const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
        for (unsigned i = 0; i < 6; ++i)
            mesh.setIndex(i, corners[i]);
        mesh.setColor(colour);
        mesh.useOwnMatrix = true;
    }

    void draw() override
    {
        if (!visible() || !worldVisible())
            return;
        const float w = xSize() / 2;
        const float h = ySize() / 2;
        mesh.setVertex(0, KaVector3f32(-w, -h, 0));
        mesh.setVertex(1, KaVector3f32(w, -h, 0));
        mesh.setVertex(2, KaVector3f32(w, h, 0));
        mesh.setVertex(3, KaVector3f32(-w, h, 0));
        mesh.ownMatrix = worldTransformationMatrix();
        mesh.draw();
        KaLayout::draw();
    }

    KaMesh mesh;
};

struct Rect
{
    int x, y, w, h; // from the bottom-left corner
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class KaClipLayoutGlTest : public katest::PumpedWindowTest
{
protected:
    void place(KaLayout& layout, float w, float h, float x, float y)
    {
        layout.setSize(KaVector3f32(w, h, 0));
        layout.setPositionType(KaILayout::Pixel);
        layout.setPosition(KaVector3f32(x, y, 0));
    }

    void frame()
    {
        KaRenderer* renderer = KaRenderer::instance();
        renderer->setClearColor(KaColor(0, 0, 0, 255));
        renderer->reset();
        window->render();
        glFinish();
        pixels.resize(size_t(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    KaColor at(int x, int y) const
    {
        const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
        return KaColor(p[0], p[1], p[2], 255);
    }

    // Pixels of each colour inside and outside a rectangle.
    int count(const KaColor& c, const Rect& r, bool inside) const
    {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (r.contains(x, y) == inside && at(x, y) == c)
                    ++n;
        return n;
    }

    std::vector<uint8_t> pixels;
};

const KaColor kRed(255, 0, 0, 255);
const KaColor kGreen(0, 255, 0, 255);
const KaColor kBlue(0, 0, 255, 255);
const KaColor kBlack(0, 0, 0, 255);

} // namespace

TEST_F(KaClipLayoutGlTest, ContentOutsideTheRectangleIsNotDrawn)
{
    // 200 x 100 around the world origin: window columns 220..419, rows
    // 190..289 from the bottom.
    const KaVector3f32 origin = window->position();
    KaClipLayout clip;
    place(clip, 200, 100, -origin.x, -origin.y);
    QuadLayout content(kRed);
    place(content, 400, 400, 0, 0);
    clip.addChild(&content);
    // Drawn after the clip, with the scissor put back.
    QuadLayout outside(kBlue);
    place(outside, 20, 20, -origin.x - 250, -origin.y);
    window->addChild(&clip);
    window->addChild(&outside);

    frame();
    const Rect r{220, 190, 200, 100};
    EXPECT_EQ(count(kRed, r, true), 200 * 100);
    EXPECT_EQ(count(kRed, r, false), 0);
    EXPECT_EQ(count(kBlue, r, false), 20 * 20);
    EXPECT_EQ(count(kBlack, r, false) + count(kBlue, r, false), kWidth * kHeight - 200 * 100);
    EXPECT_FALSE(KaRenderer::instance()->isScissorEnabled());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(KaClipLayoutGlTest, AnInnerClipNeverDrawsOutsideTheOuterOne)
{
    const KaVector3f32 origin = window->position();
    KaClipLayout outer, inner;
    place(outer, 200, 100, -origin.x, -origin.y);
    place(inner, 100, 100, 80, 0); // over the outer one's right edge
    QuadLayout background(kRed), content(kGreen);
    place(background, 400, 400, 0, 0);
    place(content, 400, 400, 0, 0);
    outer.addChild(&background);
    outer.addChild(&inner);
    inner.addChild(&content);
    window->addChild(&outer);

    frame();
    // The inner rectangle alone would reach column 449; the outer ends at 419.
    const Rect outerRect{220, 190, 200, 100};
    const Rect both{350, 190, 70, 100};
    EXPECT_EQ(count(kGreen, both, true), 70 * 100);
    EXPECT_EQ(count(kGreen, both, false), 0);
    EXPECT_EQ(count(kRed, outerRect, true), 200 * 100 - 70 * 100);
    EXPECT_EQ(count(kBlack, outerRect, false), kWidth * kHeight - 200 * 100);
    EXPECT_EQ(at(430, 240), kBlack);
}
