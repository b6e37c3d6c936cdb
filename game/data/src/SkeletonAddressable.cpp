/*
 * Loads skeleton data for the graphic on the same object, at once or asynchronously, and applies
 * it with an optional skin. Both ways end in Apply; onDone is raised only after a successful
 * asynchronous load.
 */
#include "game/data/SkeletonAddressable.h"

#include "game/data/PlumvaleUtilities.h"
#include "platform/skeleton/SkeletonGraphic.h"

namespace Plumvale::Scripts::Helper {

void SkeletonAddressable::Awake() {
    auto graphic = GetComponent<Platform::SkeletonGraphic>();
    if (!graphic || !dataSkeleton.RuntimeKeyIsValid()) return;
    if (async) {
        // Keeps the graphic invisible until Apply restores the alpha, which it does before
        // checking the data, so a failed load does not leave it hidden.
        graphic->color.a = 0.f;
        Platform::Ref<SkeletonAddressable> self(this);
        PlumvaleUtilities::LoadAsyncAssets<Platform::SkeletonData>(dataSkeleton, [self](std::shared_ptr<Platform::SkeletonData> data) {
            // The component may have gone while the load ran.
            if (!self) return;
            if (self->Apply(std::move(data))) self->onDone.Invoke();
        });
        return;
    }
    Apply(PlumvaleUtilities::LoadAssets(dataSkeleton));
}

bool SkeletonAddressable::Apply(std::shared_ptr<Platform::SkeletonData> data) {
    auto graphic = GetComponent<Platform::SkeletonGraphic>();
    if (!graphic) return false;
    if (async) graphic->color.a = 1.f;
    if (!data) return false;  // the load logged why
    graphic->skeletonData = std::move(data);
    // Needs the new data in place, and has to come before the skin is set on the skeleton.
    graphic->Initialize(true);
    graphic->SetEnabled(true);
    if (setSkin && !skinName.empty() && graphic->skeletonData->FindSkin(skinName)) {
        graphic->skeleton().SetSkin(skinName);
        graphic->skeleton().SetSlotsToSetupPose();
    }
    return true;
}

}  // namespace Plumvale::Scripts::Helper
