#pragma once
// One posed skeleton: the skin it wears and the attachment each slot shows.
//
// Changing the skin swaps at once only what the old skin had put on show (where the new skin
// fills the same slot); slots that gain or lose an attachment change at the next setup pose. The
// first skin of a skeleton is put on at once. So set a skin, then call SetSlotsToSetupPose.
// A slot the skin leaves empty shows the data's "default" skin attachment, if any.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/SkeletonData.h"

namespace Platform {

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data = nullptr);

    const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    // The skin worn; null until one is set.
    const Skin* skin() const { return hasSkin_ ? &skin_ : nullptr; }

    // By name: an unknown name (or no data) logs one error line, changes nothing, returns false.
    bool SetSkin(std::string_view name);
    void SetSkin(Skin skin);

    // Every slot shows what the skin (or the default skin) gives it. This runtime has no bones,
    // so the whole setup pose is the slots' setup pose.
    void SetSlotsToSetupPose();
    void SetToSetupPose() { SetSlotsToSetupPose(); }

    // The attachment shown in `slot`; empty when none or when the slot is unknown.
    std::string GetAttachment(std::string_view slot) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    Skin skin_;
    bool hasSkin_ = false;
    std::vector<std::string> shown_;  // by slot index, draw order
};

}  // namespace Platform
