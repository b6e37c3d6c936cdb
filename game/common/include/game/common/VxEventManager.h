#pragma once
// The framework's typed event trigger: forwards an event to the event bus, whose subscribers to
// that event type are called at once.

#include "platform/assets/EventBus.h"

namespace VexaEngine::Core {

struct VxEventManager {
    template <class E>
    static void TriggerEvent(const E& event) {
        Platform::EventBus::Publish(event);
    }
};

}  // namespace VexaEngine::Core
