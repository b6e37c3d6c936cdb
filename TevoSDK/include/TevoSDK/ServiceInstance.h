#pragma once
// The static instance of a services component, kept per engine. The first component to wake
// claims it and survives scene loads; a later copy destroys its own object. Static calls reach
// the instance through Get(), which is empty once the instance's object is gone.

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"

namespace Tevo {

template <class T>
class ServiceInstance {
public:
    static Platform::Ref<T> Get() { return Slot(); }

    // Called from the component's Awake. False when another instance holds the slot: `self`'s
    // object has then been asked to go and the caller should do nothing more.
    static bool Claim(T& self) {
        Platform::Ref<T>& slot = Slot();
        if (slot && slot.Get() != &self) {
            Platform::Destroy(self.gameObject());
            return false;
        }
        slot = Platform::Ref<T>(&self);
        Platform::DontDestroyOnLoad(self.gameObject());
        return true;
    }

private:
    struct Holder {
        Platform::Ref<T> ref;
    };
    static Platform::Ref<T>& Slot() { return Platform::Engine::Current().Static<Holder>().ref; }
};

}  // namespace Tevo
