/*
 * Keeps one attachment name per slot index in shown_ and fills it from the worn skin, with the
 * default skin behind it. Setting a skin by name looks it up and passes a copy to the other
 * overload, which either poses everything or swaps single slots. Without data shown_ stays empty,
 * so the loops over it never reach the null data_.
 */
#include "platform/skeleton/Skeleton.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Platform {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    if (data_) shown_.resize(data_->slots().size());
    SetSlotsToSetupPose();
}

bool Skeleton::SetSkin(std::string_view name) {
    if (!data_) {
        Debug::LogError("Skeleton: no skeleton data; skin \"" + std::string(name) + "\" not set");
        return false;
    }
    const Skin* found = data_->FindSkin(name);
    if (!found) {
        Debug::LogError("Skeleton " + data_->name() + ": no skin named \"" + std::string(name) +
                        "\"; the skin was left as it was");
        return false;
    }
    SetSkin(*found);
    return true;
}

void Skeleton::SetSkin(Skin skin) {
    if (!hasSkin_) {
        skin_ = std::move(skin);
        hasSkin_ = true;
        SetSlotsToSetupPose();
        return;
    }
    // Swap what the old skin had on show where the new one fills the same slot.
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const std::string& slot = data_->slots()[i];
        // Compared with the skin still worn, so skin_ may only be replaced after this loop. A slot
        // that shows something else, such as a default skin attachment, is left alone.
        const std::string old = skin_.GetAttachment(slot);
        if (old.empty() || shown_[i] != old) continue;
        std::string replacement = skin.GetAttachment(slot);
        if (!replacement.empty()) shown_[i] = std::move(replacement);
    }
    skin_ = std::move(skin);
}

void Skeleton::SetSlotsToSetupPose() {
    for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i] = Resolve(i);
}

std::string Skeleton::Resolve(std::size_t slot) const {
    const std::string& name = data_->slots()[slot];
    if (hasSkin_) {
        // An empty text counts as no attachment, so such a slot falls through to the default skin.
        std::string own = skin_.GetAttachment(name);
        if (!own.empty()) return own;
    }
    if (const Skin* fallback = data_->DefaultSkin()) return fallback->GetAttachment(name);
    return {};
}

std::string Skeleton::GetAttachment(std::string_view slot) const {
    if (!data_) return {};
    const auto& slots = data_->slots();
    const auto it = std::find(slots.begin(), slots.end(), slot);
    return it == slots.end() ? std::string() : shown_[static_cast<std::size_t>(it - slots.begin())];
}

}  // namespace Platform
