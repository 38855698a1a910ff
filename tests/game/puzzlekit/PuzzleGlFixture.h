#pragma once
// What the puzzle tests share: a window of their own with a recording
// context and a test clock, a layout standing for the in-game
// "puzzleLayout" with the screens under test laid in it and taken down
// with the test, the one time-records overlay on GUI scripts the test
// writes, a warp-script state whose functions record their calls (and may
// yield), and clicks by widget name.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <lua.hpp>

#include "FreshUserGlTest.h"
#include "KaDrivenAnimationClock.h"
#include "KaTestCapture.h"
#include "KaTestSupport.h"
#include "base/PuzzleNotify.h"
#include "base/RecordingContext.h"
#include "core/KaCore.h"
#include "core/KaLua.h"
#include "puzzlekit/PuzzleTimeHandler.h"
#include "ui/KaButtonLayout.h"

namespace katest {

// The overlay with every widget and slide, each slide 100 ms.
const char* const kTimeHandlerScript =
    "KaLayout{name = 'PuzzleTimeHandler', sizeType = Percent, size = {1, 1},\n"
    "  KaButtonLayout{name = 'skip', sizeType = Percent, size = {0.2, 0.1}, positionType = Percent,\n"
    "    position = {1.1, 0.1}},\n"
    "  KaButtonLayout{name = 'popup', sizeType = Percent, size = {0.4, 0.3},\n"
    "    KaButtonLayout{name = 'yes', sizeType = Percent, size = {0.3, 0.3}},\n"
    "    KaButtonLayout{name = 'no', sizeType = Percent, size = {0.3, 0.3}}}}\n"
    "KaLayoutPositionLinearAnimation{name = 'skipDownFull', duration = 100, startValue = {1.1, 0.1},\n"
    "  endValue = {0.9, 0.1}, curve = {0, 1}}\n"
    "KaLayoutPositionLinearAnimation{name = 'skipDown', duration = 100, startValue = {1.05, 0.1},\n"
    "  endValue = {0.9, 0.1}, curve = {0, 1}}\n"
    "KaLayoutPositionLinearAnimation{name = 'skipUp', duration = 100, startValue = {0.9, 0.1},\n"
    "  endValue = {1.05, 0.1}, curve = {0, 1}}\n";

// The warp script's outcomes (the wheel door's doors among them) and the
// countdown's end: each adds its name to the global "calls"; the wins wait
// (yield) when the global "waitOnWin" is set.
const char* const kOutcomeScript =
    "calls = ''\n"
    "local function record(name) calls = calls .. name .. ';' end\n"
    "for _, p in ipairs({'PuzzleCadenas', 'PuzzleColonne', 'PuzzleSerrureCoffre', 'PuzzlePorte', 'PuzzleFixture',\n"
    "    'PuzzleChambreForte', 'PuzzleBasRelief', 'PuzzleDataBase', 'PuzzleDiapo'}) do\n"
    "  for _, o in ipairs({'Win', 'Skip', 'Exit'}) do\n"
    "    _G[p .. o] = function()\n"
    "      record(p .. o)\n"
    "      if o == 'Win' and waitOnWin then coroutine.yield() end\n"
    "    end\n"
    "  end\n"
    "end\n"
    "for _, d in ipairs({'LeftDoor', 'CenterDoor', 'RightDoor'}) do\n"
    "  _G['PuzzlePorte' .. d] = function() record('PuzzlePorte' .. d) end\n"
    "end\n"
    "function PuzzleTimerEnd() record('PuzzleTimerEnd') end\n";

class PuzzleGlFixture : public FreshUserGlTest
{
protected:
    PuzzleGlFixture() : FreshUserGlTest(320, 240), timeHandler(context) {}

    void SetUp() override
    {
        FreshUserGlTest::SetUp();
        if (HasFatalFailure())
            return;
        writeFile(work + "Puzzles/PuzzleTimeHandler/PuzzleTimeHandler.lua", kTimeHandlerScript);
        writeFile(work + "2D/arrow6.png", "not a picture");
        context.coverWindow(*window);
        puzzleLayout.setSizeType(KaILayout::Percent);
        puzzleLayout.setSize(KaVector3f32(1.0f, 1.0f, 0.0f));
        context.orientation.addChildBefore(&puzzleLayout, &context.planks);
        // Casual play unless a test says otherwise: the skip button shows.
        context.gameOptions.difficulty = false;
        clock.reset(new DrivenAnimationClock);
        clock->frame(now);
    }

    void TearDown() override
    {
        takeDown();
        quietly([&] { timeHandler.leave(); });
        context.orientation.removeChild(&puzzleLayout);
        KaObject::deletePendingObjects();
        if (lua.isValid())
            lua.close();
        clock.reset();
        FreshUserGlTest::TearDown();
    }

    // The puzzle under test, built with the context and the time records
    // (and any further arguments) and laid in the puzzles' layout; it is
    // left at TearDown.
    template <class P, class... More>
    P* make(More&... more)
    {
        return attach(new P(context, timeHandler, more...), &P::leave);
    }
    // A screen the test built, laid in the puzzles' layout; at TearDown, or
    // at takeDown() before it, it is closed with that operation, taken off
    // and deleted, the last one laid in first.
    template <class P, class Owner>
    P* attach(P* screen, void (Owner::*close)())
    {
        puzzleLayout.addChild(screen);
        m_made.push_back({std::unique_ptr<KaLayout>(screen), [screen, close] { (screen->*close)(); }});
        return screen;
    }
    void takeDown()
    {
        while (!m_made.empty()) {
            quietly(m_made.back().close);
            puzzleLayout.removeChild(m_made.back().screen.get());
            m_made.pop_back();
        }
    }
    // A screen made here deleted now, off the puzzles' layout, without
    // being closed.
    void destroy(KaLayout* screen)
    {
        for (size_t i = 0; i < m_made.size(); ++i) {
            if (m_made[i].screen.get() != screen)
                continue;
            puzzleLayout.removeChild(screen);
            m_made.erase(m_made.begin() + i);
            return;
        }
        ADD_FAILURE() << "no screen made here to destroy";
    }
    // What entering logged, the screen then drawn so that its widgets have
    // their places on the window.
    template <class Enter>
    std::string entered(Enter enter)
    {
        const std::string log = capturedStdout(enter);
        window->render();
        return log;
    }

    // The warp script's state with the recording outcomes.
    void startScript()
    {
        lua.create();
        ASSERT_EQ(luaL_dostring(lua.luaState(), kOutcomeScript), 0);
        context.script.attachToContext(&lua);
    }
    std::string scriptCalls() const { return lua.global("calls").toString().c_str(); }

    // Frames of 10 ms until that much time has passed; the log meanwhile.
    std::string run(int64_t milliseconds)
    {
        return capturedStdout([&] {
            const int64_t end = now + milliseconds * 1000;
            while (now < end) {
                now += 10000;
                clock->frame(now);
                KaObject::deletePendingObjects();
            }
        });
    }
    // Frames of 10 ms until every line of the queue has ended: no voice
    // plays here, so each stays its reading time. A pending line that
    // cannot end is not waited for. The log meanwhile.
    std::string hear(const PuzzleNotify& notify)
    {
        return capturedStdout([&] {
            const int64_t end = now + 60000000;
            while ((notify.queue.size() > 0 || notify.lineUnderWay()) && now < end) {
                now += 10000;
                clock->frame(now);
                KaObject::deletePendingObjects();
            }
        });
    }
    // One frame after that long: the clock jumps.
    std::string jump(int64_t microseconds)
    {
        return capturedStdout([&] {
            now += microseconds;
            clock->frame(now);
            KaObject::deletePendingObjects();
        });
    }

    // A click (press then release inside, as a pointer gives: down, up,
    // validated) or a press on the named button of the GUI; false when it
    // has none. A disabled button takes neither.
    static bool click(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        if (!button || !button->isEnabled())
            return false;
        button->setState(KaButtonLayout::Down);
        button->setState(KaButtonLayout::Up);
        button->onValidatedSignal.call();
        return true;
    }
    static bool press(KaLuaGUI& gui, const char* name)
    {
        KaButtonLayout* button = gui.buttonLayout(name);
        if (!button || !button->isEnabled())
            return false;
        button->onDownSignal.call();
        return true;
    }
    static bool shows(KaLuaGUI& gui, const char* name)
    {
        KaILayout* layout = gui.layout(name);
        return layout && layout->visible();
    }
    bool slideRunning(const char* name) const
    {
        const KaLuaGUI::PositionAnimation* slide = timeHandler.gui.layoutPositionLinearAnimation(name);
        return slide && !slide->timer.stopped;
    }

    RecordingContext context;
    KaLayout puzzleLayout;
    PuzzleTimeHandler timeHandler;
    KaLuaContext lua;
    std::unique_ptr<DrivenAnimationClock> clock;
    int64_t now = 0;

private:
    struct Made
    {
        std::unique_ptr<KaLayout> screen;
        std::function<void()> close;
    };
    std::vector<Made> m_made;
};

} // namespace katest
