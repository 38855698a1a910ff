#pragma once
// The platform's launcher replaced for a test: the argument vectors of the
// programs the code under test starts are recorded instead of run.
#include <string>
#include <vector>

#include "platform/KaPlatformSystem.h"

namespace katest {

// Records from construction until destruction.
class RecordedLaunches
{
public:
    RecordedLaunches()
    {
        calls().clear();
        kaPlatformSetLauncher(&record);
    }
    ~RecordedLaunches() { kaPlatformSetLauncher(nullptr); }

    static std::vector<std::vector<std::string>>& calls()
    {
        static std::vector<std::vector<std::string>> recorded;
        return recorded;
    }

private:
    RecordedLaunches(const RecordedLaunches&) = delete;
    RecordedLaunches& operator=(const RecordedLaunches&) = delete;

    static bool record(const std::vector<std::string>& arguments)
    {
        calls().push_back(arguments);
        return true;
    }
};

} // namespace katest
