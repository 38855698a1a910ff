#pragma once
// The engine logs to the standard output: tests read it back, or keep the
// noise of their set-up out of the test's output.
#include <string>
#include <utility>
#include <gtest/gtest.h>

namespace katest {

// Runs f with the standard output captured; what it printed.
template <class F>
std::string capturedStdout(F&& f)
{
    ::testing::internal::CaptureStdout();
    std::forward<F>(f)();
    return ::testing::internal::GetCapturedStdout();
}

// Runs f with what it prints thrown away.
template <class F>
void quietly(F&& f)
{
    capturedStdout(std::forward<F>(f));
}

} // namespace katest
