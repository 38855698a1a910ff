// The check the demo's puzzle screens go through (ScreenReadable.h), on a
// screen of its own in a 1280 x 720 window: each way a text or a control
// fails a player is named, and what a player reads and clicks well is not.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <png.h>

#include "FreshUserGlTest.h"
#include "KaTestFiles.h"
#include "KaTestSupport.h"
#include "support/ScreenReadable.h"
#include "ui/KaLuaGUI.h"

namespace {

// A picture of one colour, opaque, or see-through but for a frame three
// pixels wide.
std::string picture(bool hollow)
{
    const int side = 32;
    katest::Bytes rows;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // With side 32 the edge is columns and rows 0 to 2 and 29 to 31, leaving a hole of 26
            // x 26. Stretched over the 256 x 86 pixels of "frame", its sides are about 24 pixels
            // wide and its top and bottom about 8 high, so the word in the middle shows through.
            const bool edge = x < 3 || y < 3 || x >= side - 3 || y >= side - 3;
            rows.insert(rows.end(), {40, 60, 200, static_cast<uint8_t>(!hollow || edge ? 255 : 0)});
        }
    const katest::PngLayout layout{side, side, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false};
    const katest::Bytes png = katest::makePng(layout, rows);
    return std::string(png.begin(), png.end());
}

// Texts in near white, at their size in pixels (the window's scale is 1).
const char* const kScript = R"(
local function text(name, words, size, w, h, x, y)
    return KaTextLayout{name = name, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}, text = '<color r="250" g="250" b="250"/><font file="@FONT@" size="' .. size .. '"/>'
            .. words}
end
local function picture(name, image, w, h, x, y)
    return KaSpriteLayout{name = name, image = image, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}}
end
local function button(name, w, h, x, y, look)
    return KaButtonLayout{name = name, sizeType = Percent, size = {w, h}, positionType = Percent,
        position = {x, y}, upLayout = look and picture(name .. "Look", "solid.png", 1, 1, 0.5, 0.5) or nil}
end
KaLayout{name = "screen", sizeType = Percent, size = {1, 1},
    text("fine", "Fine", 20, 0.2, 0.1, 0.15, 0.1),
    text("framed", "Framed", 20, 0.2, 0.1, 0.15, 0.25),
    picture("frame", "hollow.png", 0.2, 0.12, 0.15, 0.25),
    text("hidden", "Hidden", 20, 0.2, 0.1, 0.15, 0.4),
    picture("lid", "solid.png", 0.2, 0.12, 0.15, 0.4),
    text("tiny", "Tiny", 10, 0.2, 0.1, 0.15, 0.55),
    text("wide", "Unbreakableword", 20, 0.05, 0.1, 0.15, 0.7),
    text("edge", "Edge", 20, 0.2, 0.1, 0.01, 0.85),
    KaClipLayout{name = "list", sizeType = Percent, size = {0.2, 0.2}, positionType = Percent,
        position = {0.45, 0.2},
        text("cut", "Cut", 20, 1, 0.25, 0.5, 0.98),
        text("scrolled", "Scrolled", 20, 1, 0.25, 0.5, 1.6)},
    button("ok", 0.1, 0.1, 0.7, 0.1, true),
    button("parked", 0.1, 0.1, 1.2, 0.1, true),
    button("sticking", 0.1, 0.1, 0.98, 0.3, true),
    button("buried", 0.1, 0.1, 0.7, 0.5, true),
    button("thief", 0.2, 0.2, 0.7, 0.5, false),
}
)";

// SetUp writes the pictures and the script, loads them and hangs the screen in the window;
// faults() then checks what was drawn, and TearDown undoes this in reverse.
class ScreenReadableGlTest : public katest::FreshUserGlTest
{
protected:
    ScreenReadableGlTest() : FreshUserGlTest(1280, 720) {}

    void SetUp() override
    {
        FreshUserGlTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here.
        if (HasFatalFailure())
            return;
        katest::writeFile(work + "solid.png", picture(false));
        katest::writeFile(work + "hollow.png", picture(true));
        std::string script = kScript;
        // Each search starts from the beginning again, so the loop ends only because the font's
        // path does not itself hold the mark; 6 is the mark's length.
        for (size_t at = script.find("@FONT@"); at != std::string::npos; at = script.find("@FONT@"))
            script.replace(at, 6, KA_TEST_FONT);
        katest::writeFile(work + "Screen.lua", script);
        gui.reset(new KaLuaGUI());
        // A failed assertion here leaves the lambda, not SetUp; the null check on screen below is
        // what stops SetUp when the layout is not found.
        katest::quietly([&] { ASSERT_TRUE(gui->load(KaPath("Screen.lua"))); });
        screen = dynamic_cast<KaLayout*>(gui->layout("screen"));
        ASSERT_NE(screen, nullptr);
        window->addChild(screen);
        // The texts take their sizes as they are drawn.
        frame();
        frame();
    }

    void TearDown() override
    {
        // TearDown also runs after a SetUp that stopped half way, hence the null checks. The
        // screen leaves the window before the gui it came from is unloaded.
        if (screen)
            window->removeChild(screen);
        if (gui)
            katest::quietly([&] { gui->unload(); });
        gui.reset();
        FreshUserGlTest::TearDown();
    }

    std::vector<std::string> faults()
    {
        return katest::unreadableParts(
            [&](int x, int y) {
                const KaColor c = at(x, y);
                // Packed as red, green, blue, alpha from the top byte down, alpha always full: 40,
                // 60, 200 gives 0x283CC8FF. The casts come before the shifts so that a red of 128
                // or more does not run into an int's sign bit.
                return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | 0xFFu;
            },
            screen);
    }

    std::unique_ptr<KaLuaGUI> gui;
    // Looked up in gui, not owned here; null until SetUp has found it.
    KaLayout* screen = nullptr;
};

TEST_F(ScreenReadableGlTest, NamesEachPartAPlayerCannotReadOrClickAndNoOther)
{
    struct Part
    {
        // The brackets and the closing space keep a mark to its own part: "lies under thief," in
        // the fault of "buried" does not match "button thief ".
        const char* mark; // how a fault names the part
        const char* fault; // what it says, empty: none expected
    };
    // Taking positions as centres, "sticking" spans 0.93 to 1.03 of the width and crosses the
    // window's edge, while "parked" starts at 1.15, wholly outside, and is no fault. In the list,
    // "cut" spans 0.855 to 1.105 of the height, but "scrolled" starts at 1.475, out of sight.
    const Part parts[] = {
        {"(fine)", ""},
        {"(framed)", ""},
        {"(hidden)", "lies under lid"},
        {"(tiny)", "is 10 pixels high, under 12"},
        {"(wide)", "runs out of its box"},
        {"(edge)", "leaves the window"},
        {"(cut)", "is cut by list"},
        {"(scrolled)", ""},
        {"button ok ", ""},
        {"button parked ", ""},
        {"button sticking ", "leaves the window"},
        {"button buried ", "lies under thief, which take its clicks"},
        {"button thief ", ""},
    };
    const std::vector<std::string> found = faults();
    std::string all;
    for (const std::string& fault : found)
        all += fault + "\n";
    for (const Part& part : parts) {
        SCOPED_TRACE(part.mark);
        std::string said;
        for (const std::string& fault : found)
            if (fault.find(part.mark) != std::string::npos)
                said += fault;
        // An empty expectation needs its own branch, since find("") succeeds in every string and
        // would let an unexpected fault pass.
        if (*part.fault == '\0')
            EXPECT_EQ(said, "") << all;
        else
            EXPECT_NE(said.find(part.fault), std::string::npos) << all;
    }
}

} // namespace
