// GUI scripts: the bytes are run as a Lua GUI script, then everything it
// built is released and deleted as at the end of a frame.
#include <string>

#include "core/KaCore.h"
#include "KaFuzz.h"
#include "ui/KaLuaGUI.h"
#include "foundation/KaObject.h"

namespace {

// Writes the bytes to a script file, runs it in a KaLuaGUI that lives for one inner block, then
// deletes the objects left pending. KaCore is created once, ahead of the first script, and kept
// for the run. The seeds are a script that builds and nests many kinds of layout and animation,
// one that misuses the same constructors, and one that only sets globals.
const char kMenu[] =
    "local bg = KaSpriteLayout{name='bg', image='./bg.png', sizeType=Percent, size={1,1}, play=true}\n"
    "local up = KaSpriteLayout{name='up', sizeType=Pixel, size={80,20}, color={255,0,0}}\n"
    "local hit = KaLayout{}\n"
    "local b = KaButtonLayout{name='play', upLayout=up, hitZone=hit, validationSound='a.ogg', up}\n"
    "local l = KaListLayout{name='list', direction={0,1,0}, minimumMargin={0,4}, b}\n"
    "local t = KaExtendedTextLayout{name='t', text='Hello', autoScrollDelay=10, autoScrollSpeed=0.2,\n"
    "  wrapMode=SingleLine, interline=2}\n"
    "local c = KaCheckboxLayout{name='c', activeLayout=KaLayout{}, unactiveLayout=KaLayout{},\n"
    "  clickPassThrough=true, activationSound='x'}\n"
    "local s = KaScrollingLayout{name='s', contentLayout=l, direction={0,1}, enclose=false,\n"
    "  autoScrollLoop=-1, autoScrollAnimation1Enabled=false, autoScrollAnimation2Enabled=false,\n"
    "  inertiaAnimationCurve={0,0.5,1}, l}\n"
    "KaClipLayout{name='clip', s, t, c}\n"
    "KaLayout{name='root', ratio=1.5, ratioMode=LetterBox, safeAreaRatio=1.2, bg, KaTextLayout{text='x'}}\n"
    "KaLayoutPositionLinearAnimation{name='slide', duration=300, startValue={0,-600}, endValue={0,0}, curve={0,1}}\n"
    "KaLayoutAnchorLinearAnimation{name='anchor', duration='x', layout=l}\n"
    "KaColorLinearAnimation{name='fade', startValue={255,255,255,0}, endValue={0,0,0}}\n"
    "KaRotationLinearAnimation{name='turn', startValue={0,0,1,90}, endValue={0,0,2}}\n";

// Wrong types as children and properties, a name nested in itself and a layout used as both
// content and child. The error comes last, so a run that tolerates all the rest still fails with
// objects already built.
const char kBroken[] =
    "local a = KaColorLinearAnimation{}\n"
    "local f = io.tmpfile()\n"
    "KaLayout{name='n', a, f, 5, 'x', {}, KaLayout{name='n'}}\n"
    "KaButtonLayout{upLayout=a, downLayout=f, size=5, visible=1, bogus=true}\n"
    "local x = KaLayout{name='twice'}\n"
    "KaScrollingLayout{contentLayout=x, x}\n"
    "KaLayout{name='twice'}\n"
    "KaSpriteLayout(3)\n"
    "error('late')\n";

// Sets the global that the target asks for after loading.
const char kSettings[] = "applicationTitle = 'Game'\nwidth = 1280\nfullscreen = true\n";

} // namespace

KA_FUZZ_TARGET(data, size)
{
    // The initialiser of a static local runs on the first call only, so later inputs reuse the
    // same core.
    static bool quiet = [] {
        KaCore::instance();
        return true;
    }();
    (void)quiet;
    const std::string path = kafuzz::scratchFile(data, size, "lua");
    {
        KaLuaGUI gui;
        gui.load(KaPath(path.c_str()));
        // Asked whatever the script did, so a script that failed or never set the name goes
        // through the lookup too.
        gui.value("applicationTitle");
    }
    // Runs after the block has destroyed the gui, so objects released by that destruction are
    // deleted now and do not pile up over inputs.
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("menu.lua", std::string(kMenu));
    seeds.add("broken.lua", std::string(kBroken));
    seeds.add("settings.lua", std::string(kSettings));
}
