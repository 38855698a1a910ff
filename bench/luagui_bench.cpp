// Lua GUI loading cost: a script of 500 layouts, the nine layout kinds in
// equal numbers (56 of each), and 50 of each of the four animations (a
// name, sizes, positions, colours and the kind's own attributes; every
// tenth layout holds the one before it as a child), loaded into a GUI, then
// unloaded and deleted as after a frame. Next to it, in turns, the
// reference: the same objects built and set up directly in C++ and
// deleted. Medians of the rounds are printed; the load alone must stay
// under 20 ms on one core. A second, larger GUI (500 of each kind) is
// measured the same way for information.
//
// Then a bag's objects: kBagObjects GUIs loaded from one small object
// script and kept loaded, so that they share the file's text, against the
// same GUIs each loading its own copy of the script, so that each reads
// its file as every load did before the text was shared (the compiled form
// is kept either way). Both in turns, the median per object and the
// median ratio are printed, with the bare read of the file (open, size,
// read, close) beside them: what a shared load no longer pays.
//
//   luagui_bench [rounds, default 15]
//
// The main thread is kept on one core.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "KaBench.h"
#include "core/KaCore.h"
#include "core/KaFile.h"
#include "ui/KaLuaGUI.h"
#include "foundation/KaObject.h"

using kabench::withoutOutput;

namespace {

int kPerKind = 56;
int kAnimationsPerKind = 50;

const char* const kLayoutKinds[] = {"KaLayout", "KaListLayout", "KaSpriteLayout", "KaButtonLayout",
                                    "KaCheckboxLayout", "KaTextLayout", "KaClipLayout", "KaScrollingLayout",
                                    "KaExtendedTextLayout"};

// The attributes of one kind besides the common ones.
std::string ownAttributes(const std::string& kind)
{
    if (kind == "KaListLayout")
        return "direction = {0, 1}, minimumMargin = {0, 0.01}, maximumMargin = {0, 0.1}, ";
    if (kind == "KaSpriteLayout")
        return "leftCropping = 0, loopCount = -1, reversed = false, play = false, ";
    if (kind == "KaButtonLayout")
        return "enable = true, clickPassThrough = false, validationSound = 'click.ogg', ";
    if (kind == "KaCheckboxLayout")
        return "clickPassThrough = false, activationSound = 'on.ogg', unactivationSound = 'off.ogg', ";
    if (kind == "KaTextLayout" || kind == "KaExtendedTextLayout")
        return "interLine = 2, wrapMode = MultiLine, textSizeType = Fixed, ";
    if (kind == "KaScrollingLayout")
        return "direction = {0, 1}, enclose = true, mouseControl = true, autoScrollLoop = 1, "
               "autoScrollDelay = 2000, autoScrollAnimation1Curve = {0, 0.5, 1}, ";
    return "";
}

std::string makeScript()
{
    std::string s;
    for (const char* kind : kLayoutKinds) {
        const std::string k = kind;
        const std::string color = k == "KaClipLayout" ? "" : "color = {255, 200, 100, 255}, ";
        for (int i = 0; i < kPerKind; ++i) {
            const std::string name = k + std::to_string(i);
            const bool parent = i % 10 == 9;
            s += "l" + std::to_string(i % 10) + " = " + k + "{name = '" + name +
                 "', sizeType = Pixel, size = {" + std::to_string(10 + i % 90) +
                 ", 20}, positionType = Percent, position = {0.5, 0.25}, anchor = {0.5, 0.5}, " + color +
                 ownAttributes(k) + (parent ? "l8" : "") + "}\n";
        }
    }
    const char* const animations[] = {"KaLayoutPositionLinearAnimation", "KaLayoutAnchorLinearAnimation",
                                      "KaColorLinearAnimation", "KaRotationLinearAnimation"};
    const char* const values[] = {"{0, -600}", "{0.5, 0.5}", "{255, 255, 255, 0}", "{0, 0, 1, 90}"};
    for (int a = 0; a < 4; ++a)
        for (int i = 0; i < kAnimationsPerKind; ++i)
            s += std::string(animations[a]) + "{name = 'a" + std::to_string(i) + "', duration = 300, startValue = " +
                 values[a] + ", endValue = " + values[a] + ", curve = {0, 1}}\n";
    return s;
}

// The same objects, built directly.
template <class T>
T* place(T* layout, int i)
{
    layout->setName(KaString(std::to_string(i).c_str()));
    layout->setSizeType(KaILayout::Pixel);
    layout->setSize(KaVector3f32(float(10 + i % 90), 20, 0));
    layout->setPositionType(KaILayout::Percent);
    layout->setPosition(KaVector3f32(0.5f, 0.25f, 0));
    layout->setAnchor(KaVector3f32(0.5f, 0.5f, 0));
    return layout;
}

bool buildDirectly()
{
    std::vector<KaObject*> all;
    const KaColor colour(255, 200, 100, 255);
    auto add = [&](KaLayout* layout, KaLayout*& previous, int i) {
        if (i % 10 == 9 && previous)
            layout->addChild(previous);
        if (!dynamic_cast<KaClipLayout*>(layout))
            layout->setColor(colour);
        previous = layout;
        all.push_back(layout);
    };
    KaArray<float> curve;
    curve.pushBack(0);
    curve.pushBack(1);
    for (int kind = 0; kind < 9; ++kind) {
        KaLayout* previous = nullptr;
        for (int i = 0; i < kPerKind; ++i) {
            KaLayout* l = nullptr;
            switch (kind) {
            case 0: l = place(new KaLayout(), i); break;
            case 1: {
                KaListLayout* o = place(new KaListLayout(), i);
                o->direction = KaVector3f32(0, 1, 0);
                o->minimumMargin = KaVector3f32(0, 0.01f, 0);
                o->maximumMargin = KaVector3f32(0, 0.1f, 0);
                l = o;
                break;
            }
            case 2: {
                KaSpriteLayout* o = place(new KaSpriteLayout(), i);
                o->setLeftCropping(0);
                o->surface->frameAnimation.repeatCount = -1;
                o->stop();
                l = o;
                break;
            }
            case 3: {
                KaButtonLayout* o = place(new KaButtonLayout(), i);
                o->setEnable(true);
                o->validationSound = "click.ogg";
                l = o;
                break;
            }
            case 4: {
                KaCheckboxLayout* o = place(new KaCheckboxLayout(), i);
                o->activationSound = "on.ogg";
                o->unactivationSound = "off.ogg";
                l = o;
                break;
            }
            case 5: {
                KaTextLayout* o = place(new KaTextLayout(), i);
                o->setInterLine(2);
                o->setWrapMode(0);
                o->setTextSizeType(0);
                l = o;
                break;
            }
            case 6: l = place(new KaClipLayout(), i); break;
            case 7: {
                KaScrollingLayout* o = place(new KaScrollingLayout(), i);
                o->direction = KaVector3f32(0, 1, 0);
                o->setMouseControl(true);
                o->autoScrollLoop = 1;
                o->autoScrollDelay = 2000;
                o->setAutoScrollAnimation1Curve(curve);
                l = o;
                break;
            }
            default: {
                KaExtendedTextLayout* o = place(new KaExtendedTextLayout(), i);
                o->setInterLine(2);
                o->setWrapMode(0);
                o->setTextSizeType(0);
                l = o;
                break;
            }
            }
            add(l, previous, i);
        }
    }
    for (int i = 0; i < kAnimationsPerKind; ++i) {
        auto* p = new KaLuaGUI::PositionAnimation();
        p->duration = 300;
        p->setCurve(curve);
        p->setter = &KaI3DObject2::setPosition;
        auto* a = new KaLuaGUI::AnchorAnimation();
        a->duration = 300;
        a->setCurve(curve);
        a->setter = &KaILayout::setAnchor;
        auto* c = new KaLuaGUI::ColorAnimation();
        c->duration = 300;
        c->setCurve(curve);
        c->setter = &KaI3DObject2::setColor;
        auto* r = new KaLuaGUI::RotationAnimation();
        r->duration = 300;
        r->setCurve(curve);
        r->setter = &KaI3DObject2::setRotation;
        all.insert(all.end(), {p, a, c, r});
    }
    for (KaObject* o : all)
        delete o;
    return true;
}

// One GUI size through both; false when a run failed. The load's median
// time in milliseconds goes to load.
bool measure(unsigned rounds, double* load)
{
    const std::string path = "luagui_bench.lua";
    {
        const std::string script = makeScript();
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        std::fwrite(script.data(), 1, script.size(), f);
        std::fclose(f);
    }
    const std::string last = "KaScrollingLayout" + std::to_string(kPerKind - 1);
    const std::string lastAnimation = "a" + std::to_string(kAnimationsPerKind - 1);
    KaLuaGUI gui;
    std::vector<double> loadTimes;
    auto ours = [&]() {
        typedef std::chrono::steady_clock Clock;
        const Clock::time_point start = Clock::now();
        const bool ok = gui.load(KaPath(path.c_str())) && gui.scrollingLayout(last.c_str()) &&
                        gui.rotationLinearAnimation(lastAnimation.c_str());
        loadTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        gui.unload();
        KaObject::deletePendingObjects();
        return ok;
    };
    kabench::Comparison result;
    withoutOutput([&] { result = kabench::compare(ours, buildDirectly, rounds, 0.3); });
    std::remove(path.c_str());
    if (!result.ok) {
        std::printf("luagui_bench: a run failed\n");
        return false;
    }
    *load = kabench::median(loadTimes) * 1000.0;
    std::printf("GUI of %d layouts and %d animations\n", 9 * kPerKind, 4 * kAnimationsPerKind);
    std::printf("  load alone (median)       %8.2f ms\n", *load);
    std::printf("  load + unload + delete    %8.2f ms\n", 1000.0 / result.ours);
    std::printf("  built directly + delete   %8.2f ms\n", 1000.0 / result.reference);
    std::printf("  ratio (median of rounds)  %8.2f\n", result.ratio);
    return true;
}

const int kBagObjects = 100;

// A bag object's script: a button over its picture and its content's.
const char* const kObjectScript =
    "dragThreshold = 8\n"
    "KaButtonLayout{name = 'object', sizeType = Percent, size = {0.9, 0.9},\n"
    "  KaSpriteLayout{name = 'upLayout', sizeType = Percent, size = {1, 1}},\n"
    "  KaSpriteLayout{name = 'content', sizeType = Percent, size = {0.4, 0.4}, positionType = Percent,\n"
    "    position = {0.78, 0.22}}}\n";

bool writeText(const std::string& path, const char* text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const size_t size = std::strlen(text);
    const bool written = std::fwrite(text, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

bool measureBag(unsigned rounds)
{
    std::vector<std::string> copies;
    bool written = writeText("luagui_bench_object.lua", kObjectScript);
    for (int i = 0; i < kBagObjects; ++i) {
        copies.push_back("luagui_bench_object" + std::to_string(i) + ".lua");
        written = writeText(copies.back(), kObjectScript) && written;
    }
    std::vector<std::unique_ptr<KaLuaGUI>> guis;
    for (int i = 0; i < kBagObjects; ++i)
        guis.emplace_back(new KaLuaGUI());
    // Every object loaded and kept, from the one path or each from its own.
    auto loadAll = [&](bool shared) {
        bool ok = true;
        for (int i = 0; i < kBagObjects; ++i) {
            const std::string& path = shared ? std::string("luagui_bench_object.lua") : copies[size_t(i)];
            ok = guis[size_t(i)]->load(KaPath(path.c_str())) && guis[size_t(i)]->buttonLayout("object") && ok;
        }
        for (auto& gui : guis)
            gui->unload();
        KaObject::deletePendingObjects();
        return ok;
    };
    auto bareRead = [&]() {
        bool ok = true;
        for (int i = 0; i < kBagObjects; ++i) {
            KaFile file;
            ok = file.open(KaPath(copies[size_t(i)].c_str()), KaBaseFile::Read) && ok;
            std::string text(file.size(), '\0');
            ok = file.readData(&text[0], uint32_t(text.size())) == text.size() && ok;
            file.close();
        }
        return ok;
    };
    kabench::Comparison result;
    kabench::Comparison read;
    if (written) {
        withoutOutput([&] {
            result = kabench::compare([&] { return loadAll(true); }, [&] { return loadAll(false); }, rounds, 0.3);
            read = kabench::compare(bareRead, [&] { return loadAll(false); }, rounds / 3 + 1, 0.2);
        });
    }
    std::remove("luagui_bench_object.lua");
    for (const std::string& path : copies)
        std::remove(path.c_str());
    if (!result.ok || !read.ok) {
        std::printf("luagui_bench: a bag's load failed\n");
        return false;
    }
    const double perObject = 1e6 / kBagObjects;
    std::printf("A bag of %d objects, one GUI script\n", kBagObjects);
    std::printf("  shared text, per object   %8.2f us\n", perObject / result.ours);
    std::printf("  own read, per object      %8.2f us\n", perObject / result.reference);
    std::printf("  bare read, per object     %8.2f us\n", perObject / read.ours);
    std::printf("  ratio shared / own read (median of rounds) %5.2f\n", result.ratio);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned rounds = argc > 1 ? unsigned(std::atoi(argv[1])) : 15u;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    withoutOutput([] { KaCore::instance(); });

    double load = 0.0;
    if (!measure(rounds, &load))
        return 1;
    const bool inBudget = load < 20.0;
    std::printf("  the load %s the 20 ms budget\n", inBudget ? "fits" : "EXCEEDS");
    kPerKind = 500;
    kAnimationsPerKind = 500;
    double large = 0.0;
    if (!measure(rounds / 3 + 1, &large))
        return 1;
    if (!measureBag(rounds))
        return 1;
    kabench::printLoad();
    return inBudget ? 0 : 2;
}
