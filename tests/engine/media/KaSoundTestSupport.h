#pragma once
// Tests that play: a fresh user and a sound manager on OpenAL Soft's null
// output (real time, to nothing), and what OpenAL holds read back.
#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/KaObject.h"
#include "media/KaSFX.h"
#include "KaSoundFixtures.h"
#include "media/KaSoundManager.h"
#include "KaTestCapture.h"
#include "KaTestEnv.h"
#include "KaTestSupport.h"

namespace katest {

inline ALint sourceInt(ALuint source, ALenum what)
{
    ALint v = -1;
    alGetSourcei(source, what, &v);
    return v;
}

inline float sourceGain(ALuint source)
{
    float v = -1.0f;
    alGetSourcef(source, AL_GAIN, &v);
    return v;
}

inline ALint bufferInt(ALuint buffer, ALenum what)
{
    ALint v = -1;
    alGetBufferi(buffer, what, &v);
    return v;
}

// Polls the condition every few milliseconds; false when it did not hold
// within the time.
template <class F>
bool waitFor(F condition, double seconds = 5.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Threads of this process.
inline int threadCount()
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

class SoundTest : public FreshUserTest
{
protected:
    void SetUp() override
    {
        FreshUserTest::SetUp();
        quietly([this] { manager = KaSoundManager::instance(); });
    }

    void TearDown() override
    {
        // The effects still owned go with the manager.
        KaSoundManager::deleteInstance();
        KaObject::deletePendingObjects();
        FreshUserTest::TearDown();
    }

    // The bytes as a file of the working folder; its path.
    std::string put(const std::string& name, const sound::Bytes& bytes)
    {
        const std::string path = work + "/" + name;
        writeFile(path, bytes);
        return path;
    }

    KaSoundManager* manager = nullptr;
};

} // namespace katest
