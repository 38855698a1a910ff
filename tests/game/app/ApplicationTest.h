#pragma once
// An application built in the test's data folder without a window: what
// its constructor and its file services do before start-up goes on.
#include <memory>
#include <gtest/gtest.h>

#include "GameFolders.h"
#include "app/Application.h"
#include "core/KaCore.h"
#include "media/KaSoundManager.h"
#include "render/KaRenderer.h"
#include "ui/KaInputMgr.h"

namespace katest {

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folders.enterData();
        make();
    }

    void TearDown() override
    {
        quietly([this] { app.reset(); });
        KaObject::deletePendingObjects();
        KaInputMgr::deleteInstance();
        KaRenderer::deleteInstance();
        KaSoundManager::deleteInstance();
        KaCore::deleteInstance();
    }

    // A new application (after the one before), as start-up builds it; what
    // it logged.
    std::string make()
    {
        return capturedStdout([this] {
            app.reset();
            KaCore::deleteInstance();
            app.reset(new Application());
        });
    }

    GameFolders folders;
    std::unique_ptr<Application> app;
};

} // namespace katest
