#pragma once
// Loads a skeleton by address into the skeleton UI graphic of its own object when it is created,
// blocking or (with `async`) asynchronously, and optionally puts on a skin the data has.
// With `async` the graphic is transparent until the data arrives; `onDone` fires only then.
// Without a graphic or with an invalid address it leaves the object as it was.

#include <string>

#include "platform/assets/Addressables.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonData.h"

namespace Plumvale::Scripts::Helper {

class SkeletonAddressable : public Platform::Behaviour {
public:
    Platform::AssetReference<Platform::SkeletonData> dataSkeleton;
    bool setSkin = false;
    std::string skinName;
    bool async = false;
    Platform::Event<> onDone;

    void Awake() override;

private:
    // False when there was nothing to apply.
    bool Apply(std::shared_ptr<Platform::SkeletonData> data);
};

}  // namespace Plumvale::Scripts::Helper
