#pragma once
// Delayed callbacks of the services layer, run as routines on the one Timer component of the run.
// The first Timer to wake is the instance and survives scene loads; a later copy destroys its own
// object. Without an instance nothing is scheduled: the calls return an empty handle and never
// call back.

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace Tevo {

class Timer : public Platform::Behaviour {
public:
    // Runs `callback` (when it is set) after `seconds` of scaled game time, so a delay stands
    // still while the time scale is 0. It fires at the earliest in the next frame.
    static Platform::RoutineHandle Delay(float seconds, std::function<void()> callback);
    // Runs `callback` at the end of the current frame (after LateUpdate).
    static Platform::RoutineHandle DelayFrame(std::function<void()> callback);
    // Cancels a pending delay: its callback never runs. An empty or finished handle is ignored.
    static void Stop(Platform::RoutineHandle handle);

    static Platform::Ref<Timer> Instance();

    void Awake() override;

private:
    Platform::Routine DelayRoutine(float seconds, std::function<void()> callback);
    Platform::Routine EndOfFrameRoutine(std::function<void()> callback);
};

}  // namespace Tevo
