#pragma once
// The services layer's social-network slot; a stub in this build: it never initialises.

#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"

namespace Tevo {

class FacebookManager : public Platform::Behaviour {
public:
    void Awake() override;
    static Platform::Ref<FacebookManager> Instance();

    // Records the listener when one is given; it never runs.
    static void Init(std::function<void()> onInitialized);
    static void SetIDFA(bool isAuthorized);  // does nothing
    static bool IsEnable() { return false; }
    static bool IsInitCompleted() { return false; }
    bool isInitialized() const { return isInitialized_; }
    std::size_t ListenerCount() const { return onInitialized_.size(); }

    // The social SDK's hide-game handler: the time scale follows whether the game is shown.
    void OnHideUnity(bool isGameShown);

private:
    bool isInitialized_ = false;
    std::vector<std::function<void()>> onInitialized_;
};

}  // namespace Tevo
