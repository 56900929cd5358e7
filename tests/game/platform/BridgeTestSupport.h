// A running engine with a fresh bridge per test, a recording host and the log.
#pragma once

#include "engine/platform/Screen.h"
#include "game/data/gameDataManager.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/host/TestHost.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline const std::string kBridgeLog = "-------nativebridge--------->>";

class BridgeTest : public ::testing::Test {
protected:
    testsupport::TestEngine te;
    std::shared_ptr<TestHost> host = std::make_shared<TestHost>();
    testsupport::LogCapture log;

    void SetUp() override {
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(host);
        gameDataManager::Vibrate = true;
    }
    void TearDown() override {
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(nullptr);
        engine::platform::setScreenDpiForTests(0.0f);
    }

    // A new bridge for this platform, with Init run (ANDROID finds the test
    // host's activity), and the log and host records cleared.
    Nativebridge* bridgeOn(Platforms platform) {
        Nativebridge::resetInstanceForTests();
        Nativebridge::setPlatformForNextInstance(platform);
        Nativebridge* bridge = Nativebridge::Instance();
        bridge->Init();
        host->clearCalls();
        log.clear();
        return bridge;
    }
};
