#pragma once
// A data folder made of the demo's files, linked, with the files the test
// wrote there first taking the place of the demo's: the demo with one
// screen broken, say, without copying it.
#include <filesystem>
#include <string>
#include <system_error>

namespace katest {

// Links every file and folder of demo into data that data does not hold
// yet; the folders data holds already get the same treatment inside.
inline void linkDemo(const std::string& demo, const std::string& data)
{
    namespace fs = std::filesystem;
    fs::create_directories(data);
    for (const fs::directory_entry& entry : fs::directory_iterator(demo)) {
        const fs::path target = fs::path(data) / entry.path().filename();
        std::error_code error;
        const fs::file_status status = fs::symlink_status(target, error);
        if (fs::is_directory(status))
            linkDemo(entry.path().string(), target.string());
        else if (!fs::exists(status))
            fs::create_symlink(fs::absolute(entry.path()), target);
    }
}

} // namespace katest
