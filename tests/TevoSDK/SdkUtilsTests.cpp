/*
 * Checks the connection text that SdkUtils derives from the device's reachability, and the routine
 * that wraps a callback. The routine is run on the engine and watched through its handle while
 * frames pass.
 */
#include <gtest/gtest.h>

#include "TevoSDK/SdkUtils.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using Platform::NetworkReachability;
using Tevo::SdkUtils;

namespace {

class SdkUtilsTest : public Testing::EngineFixture {};

TEST_F(SdkUtilsTest, InternetStringNamesTheReachability) {
    const struct {
        NetworkReachability reachability;
        const char* text;
    } cases[] = {
        {NetworkReachability::ReachableViaLocalAreaNetwork, "Wifi"},
        {NetworkReachability::ReachableViaCarrierDataNetwork, "Carrier"},
        {NetworkReachability::NotReachable, "NoConnection"},
    };
    for (const auto& c : cases) {
        Platform::Device::Get().reachability = c.reachability;
        EXPECT_EQ(SdkUtils::GetInternetString(), c.text);
    }
}

TEST_F(SdkUtilsTest, ActionWrapperRunsTheCallbackInItsFirstStepAndEndsInTheNext) {
    int calls = 0;
    auto handle = engine().RunDetached(SdkUtils::ActionWrapper([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(engine().routines().IsRunning(handle));
    // The callback already ran inside RunDetached; this frame only lets the routine finish, so the
    // count must stay at 1.
    Frames(1);
    EXPECT_FALSE(engine().routines().IsRunning(handle));
    EXPECT_EQ(calls, 1);

    // A null callback is skipped, and the routine still comes to its end.
    auto empty = engine().RunDetached(SdkUtils::ActionWrapper(nullptr));
    Frames(1);
    EXPECT_FALSE(engine().routines().IsRunning(empty));
}

}  // namespace
