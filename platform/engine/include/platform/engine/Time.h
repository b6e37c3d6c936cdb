#pragma once
// The engine clock and the device's wall clock. Both are stepped from outside (the host or a
// test); nothing in the game reads the operating system's clock.
//
// Across a trip to the background no frames run: scaled and unscaled time stand still and no
// frame delta includes the time away, while real time since start-up and the wall clock move on
// by the time spent away.

#include "platform/engine/DateTime.h"

namespace Platform {

struct ClockState {
    double time = 0.0;              // scaled seconds since start-up
    double deltaTime = 0.0;         // scaled seconds of this frame
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double realtimeSinceStartup = 0.0;
    double timeScale = 1.0;
    long frameCount = 0;
    int targetFrameRate = 60;
    double maximumDeltaTime = 1.0 / 3.0;  // one long frame never advances scaled time further
};

struct Time {
    static double time();
    static float deltaTime();
    static double unscaledTime();
    static float unscaledDeltaTime();
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative scales are taken as 0
    static long frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

// Local and UTC readings of the device clock: a settable start plus real time since start-up.
struct WallClock {
    static DateTime Now();
    static DateTime UtcNow();
    // Sets the local reading now; the clock goes on from there.
    static void SetLocal(const DateTime& local);
    static void SetUtcOffsetMinutes(int minutes);
    static int UtcOffsetMinutes();
};

}  // namespace Platform
