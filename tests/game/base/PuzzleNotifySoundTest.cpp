// The voice-line queue on OpenAL's null output: lines spoken in turn with
// their text shown, the ends told with the line names, repeated keys, the
// closing line, the pending slot, clear and reset, the silence standing in
// for a missing or broken voice, and lines that find nothing to play at
// all, which end once their text has been up its reading time. The voices
// play in real time; the frames run on a driven clock.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KaDrivenClock.h"
#include "KaTestEnv.h"
#include "base/GameContext.h"
#include "base/PuzzleNotify.h"
#include "base/ReadingTime.h"
#include "foundation/KaObject.h"
#include "katools/SoundWriter.h"
#include "media/KaSoundManager.h"
#include "ui/KaTextLayout.h"

namespace {

using katest::capturedStdout;

// Long enough to be heard over a few frames, short enough to keep the
// tests quick; the silence is longer than any voice.
const float kVoiceSeconds = 0.15f;
const float kSilenceSeconds = 0.4f;

std::string fileName(const KaString& path)
{
    const std::string p = path.c_str();
    return p.substr(p.rfind('/') + 1);
}

// What a player meets, in order: "show <text> <file heard, or ->" when a
// line's text is shown, "line <name>" and "stop <name>" when the queue
// tells an end.
struct Timeline
{
    bool onLine(KaString name)
    {
        events.push_back(std::string("line ") + name.c_str());
        return false;
    }
    bool onStop(KaString name)
    {
        events.push_back(std::string("stop ") + name.c_str());
        return false;
    }

    std::vector<std::string> events;
};

// The owner's text layout: notes each text with what the queue's music
// then holds.
class ShownText : public KaTextLayout
{
public:
    ShownText(PuzzleNotify& notify, Timeline& timeline) : m_notify(notify), m_timeline(timeline) {}

    void setText(const KaString& markup) override
    {
        KaTextLayout::setText(markup);
        const std::string heard = m_notify.music.sourceId() ? fileName(m_notify.music.filePath()) : "-";
        m_timeline.events.push_back(std::string("show ") + markup.c_str() + " " + heard);
    }

private:
    PuzzleNotify& m_notify;
    Timeline& m_timeline;
};

struct Step
{
    enum Op
    {
        Push,
        WaitEvents, // frames until n events, within ten seconds
        Frames,     // n frames at once
        Reading,    // the frames of the key's reading time but the last, n of them gone already
        Idle,       // frames for n milliseconds of real time
        Count,      // exactly n events so far
        Clear,
        Reset
    };
    Op op;
    const char* key;
    const char* sound;
    bool pending;
    bool stopAfter;
    const char* name;
    int n;
};

Step line(const char* key, const char* sound, const char* name)
{
    return Step{Step::Push, key, sound, false, false, name, 0};
}
Step pendingLine(const char* key, const char* sound, const char* name)
{
    return Step{Step::Push, key, sound, true, false, name, 0};
}
Step closingLine(const char* key, const char* sound, const char* name)
{
    return Step{Step::Push, key, sound, false, true, name, 0};
}
Step op(Step::Op o, int n = 0)
{
    return Step{o, "", "", false, false, "", n};
}
// A timer counts no time in its first frame; a line started within a
// frame has had that frame already.
Step reading(const char* key, int framesGone = 0)
{
    return Step{Step::Reading, key, "", false, false, "", framesGone};
}

struct Case
{
    const char* what;
    std::vector<std::string> voices;
    std::vector<Step> steps;
    std::vector<std::string> events;
    // A text the log must hold; without one, the queue logs nothing.
    const char* log;
};

class PuzzleNotifySoundTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        katest::quietly([this] { manager = KaSoundManager::instance(); });
        clock.reset(new katest::DrivenClock());
    }

    void TearDown() override
    {
        timeline.reset();
        text.reset();
        notify.reset();
        clock.reset();
        katest::quietly([] { KaSoundManager::deleteInstance(); });
        KaObject::deletePendingObjects();
        FreshUserTest::TearDown();
    }

    // The voices under "Sounds/Dialogs/": "silence" is the queue's own
    // silence, "broken.ogg" a file no decoder takes, any other name a tone
    // of its own pitch.
    void makeVoices(const std::vector<std::string>& names)
    {
        std::filesystem::remove_all(work + "/Sounds");
        float pitch = 330.0f;
        for (const std::string& name : names) {
            if (name == "broken.ogg") {
                katest::writeFile(work + "/Sounds/Dialogs/" + name, "OggS, but no stream at all");
                continue;
            }
            const bool silence = name == "silence";
            const long rate = 22050;
            std::vector<float> samples(size_t((silence ? kSilenceSeconds : kVoiceSeconds) * float(rate)));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = silence ? 0.0f : 0.4f * std::sin(6.2831853f * pitch * float(i) / float(rate));
            pitch += 110.0f;
            katest::writeFile(work + "/" + (silence ? std::string(kSilentVoice) : "Sounds/Dialogs/" + name),
                              katools::encodeVorbis(1, rate, samples));
        }
    }

    // A queue that an owner has opened.
    void open()
    {
        timeline.reset(new Timeline());
        notify.reset(new PuzzleNotify());
        text.reset(new ShownText(*notify, *timeline));
        notify->onLineFinished.add(timeline.get(), &Timeline::onLine);
        notify->onStopLineFinished.add(timeline.get(), &Timeline::onStop);
        notify->reset(text.get());
    }

    // One frame in the game's order: the sound manager, then the timers.
    void frame()
    {
        manager->update();
        now += kFrame;
        clock->frame(now);
    }

    // False when a wait or a count fails.
    bool run(const Step& s)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto since = [&] { return std::chrono::steady_clock::now() - start; };
        switch (s.op) {
        case Step::Push:
            notify->push(s.key, s.sound, s.pending, s.stopAfter, s.name);
            break;
        case Step::WaitEvents:
            while (timeline->events.size() < size_t(s.n) && since() < std::chrono::seconds(10)) {
                frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_GE(timeline->events.size(), size_t(s.n)) << "waiting for event " << s.n;
            return timeline->events.size() >= size_t(s.n);
        case Step::Frames:
            for (int i = 0; i < s.n; ++i)
                frame();
            break;
        case Step::Reading:
            for (uint64_t t = uint64_t(kFrame) * uint64_t(s.n); t < readingTime(s.key); t += kFrame)
                frame();
            break;
        case Step::Idle:
            while (since() < std::chrono::milliseconds(s.n)) {
                frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            break;
        case Step::Count:
            EXPECT_EQ(timeline->events.size(), size_t(s.n));
            return timeline->events.size() == size_t(s.n);
        case Step::Clear:
            notify->clear();
            break;
        case Step::Reset:
            notify->reset(text.get());
            break;
        }
        return true;
    }

    void runCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            makeVoices(c.voices);
            bool completed = false;
            const std::string log = capturedStdout([&] {
                open();
                for (const Step& s : c.steps)
                    if (!run(s))
                        return;
                completed = true;
            });
            EXPECT_TRUE(completed);
            EXPECT_EQ(timeline->events, c.events);
            if (c.log) {
                EXPECT_NE(log.find(c.log), std::string::npos) << log;
            } else {
                EXPECT_EQ(log.find("[PuzzleNotify]"), std::string::npos) << log;
            }
        }
    }

    static const int64_t kFrame = 20000;
    KaSoundManager* manager = nullptr;
    std::unique_ptr<katest::DrivenClock> clock;
    int64_t now = 0;
    std::unique_ptr<Timeline> timeline;
    std::unique_ptr<PuzzleNotify> notify;
    std::unique_ptr<ShownText> text;
};

// The edge cases of the queue with its voices in place.
TEST_F(PuzzleNotifySoundTest, SpeaksLinesInTurnAndTellsTheirEnds)
{
    const std::vector<std::string> abc = {"a.ogg", "b.ogg", "c.ogg", "silence"};
    const std::vector<Case> cases = {
        {"three lines in turn; a key queued or speaking is not queued again",
         abc,
         {line("A", "a", "nA"), line("B", "b", "nB"), line("A", "a", "twice"), line("B", "b", "twice"),
          line("C", "c", "nC"), op(Step::WaitEvents, 6), op(Step::Idle, 300), op(Step::Count, 6)},
         {"show A a.ogg", "line nA", "show B b.ogg", "line nB", "show C c.ogg", "line nC"},
         nullptr},
        {"a line that has ended can be pushed again",
         abc,
         {line("A", "a", "first"), op(Step::WaitEvents, 2), line("A", "a", "again"), op(Step::WaitEvents, 4)},
         {"show A a.ogg", "line first", "show A a.ogg", "line again"},
         nullptr},
        {"with or without its extension the same voice; a missing one or none is the silence",
         abc,
         {line("A", "a", "bare"), line("B", "a.ogg", "dotted"), line("C", "missing", "lost"),
          line("D", "", "mute"), op(Step::WaitEvents, 8)},
         {"show A a.ogg", "line bare", "show B a.ogg", "line dotted", "show C silence5s.ogg", "line lost",
          "show D silence5s.ogg", "line mute"},
         nullptr},
        {"a broken voice is the silence too",
         {"broken.ogg", "silence"},
         {line("A", "broken.ogg", "nA"), op(Step::WaitEvents, 2)},
         {"show A silence5s.ogg", "line nA"},
         "can't open file"},
        {"the closing line stops the queue; reset empties it and lets it run",
         {"x.ogg", "y.ogg", "z.ogg", "silence"},
         {closingLine("X", "x", "victory"), line("Y", "y", "nY"), op(Step::WaitEvents, 2), op(Step::Idle, 400),
          op(Step::Count, 2), op(Step::Reset), line("Z", "z", "nZ"), op(Step::WaitEvents, 4), op(Step::Idle, 400),
          op(Step::Count, 4)},
         {"show X x.ogg", "stop victory", "show Z z.ogg", "line nZ"},
         nullptr},
        {"clear during a line: it plays on and its end is told, nothing follows",
         abc,
         {line("A", "a", "nA"), line("B", "b", "nB"), pendingLine("P", "", "nP"), op(Step::Clear),
          op(Step::WaitEvents, 2), op(Step::Idle, 400), op(Step::Count, 2)},
         {"show A a.ogg", "line nA"},
         nullptr},
        {"a pending line without a voice shows at once, silent and never ending, and comes back",
         abc,
         {pendingLine("P", "", "nP"), op(Step::Idle, 300), op(Step::Count, 1), line("A", "a", "nA"),
          op(Step::WaitEvents, 4), op(Step::Idle, 300), op(Step::Count, 4)},
         {"show P -", "show A a.ogg", "line nA", "show P -"},
         nullptr},
        {"a pending line with a voice is spoken again whenever the queue runs empty",
         abc,
         {pendingLine("P", "a", "nP"), line("B", "b", "nB"), op(Step::WaitEvents, 6)},
         {"show P a.ogg", "line nP", "show B b.ogg", "line nB", "show P a.ogg", "line nP", "show P a.ogg"},
         nullptr},
    };
    runCases(cases);
}

// Without the silence file a line that should sound finds nothing to play,
// as without a sound device: its text stays up its reading time, then it
// ends, so a closing line still ends its queue. A pending line without a
// voice keeps its way (shown, no end), and one whose voice cannot play
// joins it, since its end would only bring it back at once.
TEST_F(PuzzleNotifySoundTest, ALineWithNothingToPlayEndsAfterItsReadingTime)
{
    const char* const ends = "[PuzzleNotify] playNext - nothing playable for \"Sounds/Dialogs/a.ogg\": "
                             "the line ends after its reading time\n";
    const std::vector<Case> cases = {
        {"a line",
         {},
         {line("A", "a", "nA"), op(Step::Count, 1), reading("A"), op(Step::Count, 1), op(Step::Frames, 1),
          op(Step::Count, 2)},
         {"show A -", "line nA"},
         ends},
        {"a line without a voice",
         {},
         {line("A", "", "nA"), op(Step::Count, 1), reading("A"), op(Step::Count, 1), op(Step::Frames, 1),
          op(Step::Count, 2)},
         {"show A -", "line nA"},
         "nothing playable for \"Sounds/Dialogs/silence5s.ogg\": the line ends after its reading time"},
        {"the closing line still closes",
         {},
         {closingLine("A", "a", "victory"), line("B", "b", "nB"), op(Step::Count, 1), reading("A"),
          op(Step::Count, 1), op(Step::Frames, 1), op(Step::Count, 2), reading("B"), op(Step::Frames, 3),
          op(Step::Count, 2)},
         {"show A -", "stop victory"},
         ends},
        {"lines with and without a voice in turn, each silent one ending after its reading time",
         {"b.ogg"},
         {line("A", "a", "nA"), line("B", "b", "nB"), line("C", "c", "nC"), reading("A"), op(Step::Count, 1),
          op(Step::Frames, 1), op(Step::Count, 3), op(Step::WaitEvents, 5), reading("C", 1), op(Step::Count, 5),
          op(Step::Frames, 1), op(Step::Count, 6)},
         {"show A -", "line nA", "show B b.ogg", "line nB", "show C -", "line nC"},
         ends},
        {"a pending line whose voice cannot play stays shown",
         {},
         {pendingLine("A", "a", "nA"), op(Step::Frames, 3), op(Step::Count, 1)},
         {"show A -"},
         "nothing playable for \"Sounds/Dialogs/a.ogg\": the line stays shown"},
        {"a pending line without a voice stays shown, as ever",
         {},
         {pendingLine("P", "", "nP"), op(Step::Frames, 3), op(Step::Count, 1)},
         {"show P -"},
         nullptr},
    };
    runCases(cases);
}

// A line's end is told before the next line starts: while the manager has
// not yet stopped a stream that ran out, and while the listeners of an end
// push lines of their own.
TEST_F(PuzzleNotifySoundTest, AnEndIsToldBeforeTheNextLineStarts)
{
    makeVoices({"a.ogg", "b.ogg", "c.ogg", "silence"});
    open();
    notify->push("A", "a", false, false, "nA");
    ASSERT_TRUE(notify->music.isPlaying());
    // The stream runs out; no frame has stopped it yet.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (notify->music.isPlaying() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(notify->music.isPlaying());
    notify->push("B", "b", false, false, "nB");
    EXPECT_EQ(timeline->events, std::vector<std::string>({"show A a.ogg"}));

    // The listener of B's end pushes C at once.
    struct Chain
    {
        PuzzleNotify* notify;
        bool onLine(KaString name)
        {
            if (name == "nB")
                notify->push("C", "c", false, false, "nC");
            return false;
        }
    } chain{notify.get()};
    notify->onLineFinished.add(&chain, &Chain::onLine);
    ASSERT_TRUE(run(op(Step::WaitEvents, 5)));
    EXPECT_EQ(timeline->events,
              std::vector<std::string>({"show A a.ogg", "line nA", "show B b.ogg", "line nB", "show C c.ogg"}));
    // C is the line speaking, so it is not queued again.
    EXPECT_EQ(notify->current.key, "C");
    notify->push("C", "c", false, false, "twice");
    EXPECT_EQ(notify->queue.size(), 0u);
    ASSERT_TRUE(run(op(Step::WaitEvents, 6)));
    EXPECT_EQ(timeline->events.back(), "line nC");
    notify->onLineFinished.remove(&chain, &Chain::onLine);
}

} // namespace
