/*
 * Keeps the name of the attachment on show for each slot, in a list that runs parallel to the
 * data's slots. Posing fills that list from the worn skin first and the data's default skin
 * second; changing skins edits it in place. Without data the list stays empty, so the loops over
 * it never reach the null data.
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

namespace {

// Empty and missing attachments count the same.
const std::string* Shown(const std::string* attachment) { return attachment && !attachment->empty() ? attachment : nullptr; }

}  // namespace

// The first skin resets the whole pose. A later one changes just the slots that still show the old
// skin's attachment: with "cap" in the old skin and "crown" in the new, a slot showing "cap" turns
// to "crown", while one showing "mask" stays. A slot the new skin leaves unfilled keeps the old
// name.
void Skeleton::SetSkin(Skin skin) {
    if (!hasSkin_) {
        skin_ = std::move(skin);
        hasSkin_ = true;
        SetSlotsToSetupPose();
        return;
    }
    // Swap what the old skin had on show where the new one fills the same slot. Names are compared
    // and copied in place: skins change every few frames on some screens.
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const std::string& slot = data_->slots()[i];
        const std::string* old = Shown(skin_.FindAttachment(slot));
        if (!old || shown_[i] != *old) continue;
        if (const std::string* replacement = Shown(skin.FindAttachment(slot))) shown_[i] = *replacement;
    }
    // Must follow the loop, which reads the old skin through pointers into it.
    skin_ = std::move(skin);
}

void Skeleton::SetSlotsToSetupPose() {
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const std::string& name = data_->slots()[i];
        const std::string* attachment = hasSkin_ ? Shown(skin_.FindAttachment(name)) : nullptr;
        if (!attachment) {
            const Skin* fallback = data_->DefaultSkin();
            attachment = fallback ? fallback->FindAttachment(name) : nullptr;
        }
        if (attachment) {
            shown_[i] = *attachment;
        } else {
            shown_[i].clear();
        }
    }
}

std::string Skeleton::GetAttachment(std::string_view slot) const {
    if (!data_) return {};
    const auto& slots = data_->slots();
    const auto it = std::find(slots.begin(), slots.end(), slot);
    return it == slots.end() ? std::string() : shown_[static_cast<std::size_t>(it - slots.begin())];
}

}  // namespace Platform
