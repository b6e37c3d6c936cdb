#pragma once
// Shared plumbing of the simulated SDKs: delayed delivery on the main thread. Their sections of the
// SDK file are read through Platform::Sdk::SdkSection (SdkConfig.h).

#include <functional>

namespace Platform::Sdk::detail {

// Runs `action` from the main-thread queue once `realSeconds` of real time have passed
// (at the next queue stage when 0 or less). Never blocks and never uses a thread.
void Deliver(double realSeconds, std::function<void()> action);

// A full-screen ad goes on top of the game (true) or leaves it (false); `covering` is the ad's own
// flag, so one ad is counted once however its events arrive.
void CoverScreen(bool& covering, bool cover);

}  // namespace Platform::Sdk::detail
