// The sounds of buttons and check boxes reach the sound manager as
// fire-and-forget effects on the "sfx" channel (OpenAL Soft's null output).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/KaButtonLayout.h"
#include "ui/KaCheckboxLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaMainWindow.h"
#include "foundation/KaObject.h"
#include "media/KaSFX.h"
#include "media/KaSoundManager.h"
#include "KaTestEnv.h"

using katest::quietly;

namespace {

// Keeps only the low 16 bits of v and writes them low byte first, the order RIFF files use,
// whatever the byte order of the host.
void put16(std::string& b, uint32_t v)
{
    b.push_back(char(v & 0xFF));
    b.push_back(char((v >> 8) & 0xFF));
}

// The low half goes first, so 0x00010002 becomes the bytes 02 00 01 00.
void put32(std::string& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A RIFF WAVE file of 16-bit mono samples: a short rising ramp.
std::string wav(uint32_t frames)
{
    const uint32_t rate = 22050;
    std::string data;
    // Samples run from -10000 (i = 0) up to 9900 (i = 199) and then start over. The cast to a
    // signed value allows the negative half, and the mask leaves its 16-bit two's complement
    // pattern for put16.
    for (uint32_t i = 0; i < frames; ++i)
        put16(data, uint32_t(int32_t(i % 200) * 100 - 10000) & 0xFFFF);
    std::string b = "RIFF";
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 24 of the format chunk,
    // 8 of the data chunk's header, then the samples.
    put32(b, uint32_t(36 + data.size()));
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, rate);
    // Bytes per second: 22050 frames of 2 bytes each. The two fields after it, 2 bytes per frame
    // and 16 bits per sample, must agree with this.
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, uint32_t(data.size()));
    return b + data;
}

// What the sound manager holds when a widget's handler runs.
struct Probe
{
    // One entry per handler call, so the length tells how often a handler ran and each value how
    // many sounds the manager held at that moment.
    std::vector<size_t> soundsSeen;
    size_t count() const
    {
        size_t n = 0;
        const KaLinkedList<KaSFX*>& list = KaSoundManager::instance()->sounds();
        for (auto it = list.begin(); it != list.end(); ++it)
            ++n;
        return n;
    }
    bool hit()
    {
        soundsSeen.push_back(count());
        return false;
    }
    bool changed(KaCheckboxLayout::State)
    {
        soundsSeen.push_back(count());
        return false;
    }
};

class KaWidgetSoundTest : public katest::FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so its failure has
        // to be checked here before going on.
        if (HasFatalFailure())
            return;
        // The instance is fetched inside the lambda but asserted outside it, because a fatal
        // assertion in a lambda would leave only the lambda.
        quietly([this] { manager = KaSoundManager::instance(); });
        ASSERT_NE(manager->device(), nullptr);
        window = KaMainWindow::instance();
        window->setSize(KaVector3f32(640, 480, 0));
        window->setVisible(true);
        input = KaInputMgr::instance();
        input->init();
        // The paths are members, so the c_str() pointers the tests hand to widgets stay valid
        // until the fixture is destroyed.
        click = work + "/click.wav";
        on = work + "/on.wav";
        off = work + "/off.wav";
        // At 22050 frames a second the three files last 0.1, 0.2 and 0.3 seconds.
        katest::writeFile(click, wav(2205));
        katest::writeFile(on, wav(4410));
        katest::writeFile(off, wav(6615));
    }

    void TearDown() override
    {
        window->removeChildren();
        quietly([this] {
            // The sounds are closed while the manager still exists, and update() runs only after
            // the loop has finished walking its list.
            for (auto it = manager->sounds().begin(); it != manager->sounds().end(); ++it)
                (*it)->close();
            manager->update();
        });
        KaSoundManager::deleteInstance();
        KaObject::deletePendingObjects();
        FreshUserTest::TearDown();
    }

    // A press and a release of the main pointer at the window's centre.
    void clickCentre()
    {
        // The position is set before the press so that both button changes happen there; (320,
        // 240) is half of the 640 x 480 window.
        input->setWindowPosition(KaVector2s32(320, 240), 0);
        input->setButtonState(true, 0);
        input->setButtonState(false, 0);
    }

    // Copies the pointers in list order, which the check box test relies on to tell the first
    // sound from the second.
    std::vector<KaSFX*> effects()
    {
        std::vector<KaSFX*> v;
        for (auto it = manager->sounds().begin(); it != manager->sounds().end(); ++it)
            v.push_back(*it);
        return v;
    }

    KaSoundManager* manager = nullptr;
    KaMainWindow* window = nullptr;
    KaInputMgr* input = nullptr;
    std::string click, on, off;
};

} // namespace

TEST_F(KaWidgetSoundTest, AValidatedClickPlaysItsSoundBeforeTheHandlersRun)
{
    KaButtonLayout button;
    button.setSize(KaVector3f32(100, 100, 0));
    window->addChild(&button);
    Probe probe;
    button.onValidatedSignal.add(&probe, &Probe::hit);
    button.validationSound = click.c_str();
    button.validationSoundVolume = 0.5f;

    quietly([this] { clickCentre(); });
    // A single entry means the handler ran once; its value of 1 means the effect was already in
    // the manager's list by then.
    ASSERT_EQ(probe.soundsSeen, std::vector<size_t>{1});
    const std::vector<KaSFX*> playing = effects();
    ASSERT_EQ(playing.size(), 1u);
    KaSFX* effect = playing[0];
    EXPECT_EQ(std::string(effect->channelName().c_str()), "sfx");
    EXPECT_FLOAT_EQ(effect->currentVolume(), 0.5f);
    EXPECT_EQ(std::string(effect->filePath().c_str()), click);
    EXPECT_NE(effect->bufferId(), 0u);
    EXPECT_TRUE(effect->isPlaying());

    // The channel's volume reaches the source.
    manager->setChannelVolume("sfx", 0.5f);
    // Starts at a value no gain can have, so a query that writes nothing fails the check. The
    // expected 0.25 is the button's 0.5 times the channel's 0.5.
    float gain = -1.0f;
    alGetSourcef(effect->sourceId(), AL_GAIN, &gain);
    EXPECT_NEAR(gain, 0.25f, 1e-6f);

    // Without a sound only the signal is emitted.
    button.validationSound = "";
    quietly([this] { clickCentre(); });
    // The second handler call still counts 1: the first effect remains listed and no other has
    // joined it.
    EXPECT_EQ(probe.soundsSeen, (std::vector<size_t>{1, 1}));
    EXPECT_EQ(effects().size(), 1u);
}

TEST_F(KaWidgetSoundTest, ACheckBoxSoundsItsNewValueAfterAnnouncingIt)
{
    KaCheckboxLayout box;
    box.setSize(KaVector3f32(100, 100, 0));
    window->addChild(&box);
    // Set before the probe is connected, so this change leaves no entry in soundsSeen.
    box.setState(KaCheckboxLayout::Unactive);
    box.activationSound = on.c_str();
    box.unactivationSound = off.c_str();
    Probe probe;
    box.onStateChanged.add(&probe, &Probe::changed);

    quietly([this] { clickCentre(); }); // roll-over, then active
    EXPECT_EQ(box.state(), KaCheckboxLayout::ActiveRollOver);
    // Both changes found the list without a sound, so the activation effect was added after the
    // signal, the opposite of the button's order.
    EXPECT_EQ(probe.soundsSeen, (std::vector<size_t>{0, 0}));
    quietly([this] { clickCentre(); });
    EXPECT_EQ(box.state(), KaCheckboxLayout::UnactiveRollOver);
    // The pointer is already over the box, so this click makes one change instead of two. The 1 it
    // saw is the activation sound; the unactivation sound comes afterwards.
    EXPECT_EQ(probe.soundsSeen, (std::vector<size_t>{0, 0, 1}));

    const std::vector<KaSFX*> playing = effects();
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(std::string(playing[0]->filePath().c_str()), on);
    EXPECT_EQ(std::string(playing[1]->filePath().c_str()), off);
    for (KaSFX* effect : playing) {
        EXPECT_EQ(std::string(effect->channelName().c_str()), "sfx");
        // The test sets no volume on the box, and its effects play at full volume.
        EXPECT_FLOAT_EQ(effect->currentVolume(), 1.0f);
        EXPECT_NE(effect->bufferId(), 0u);
    }
}
