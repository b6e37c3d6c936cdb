#pragma once
// A small monster skeleton for the skeleton tests: three slots, part skins that overlap on the hat
// slot, and animations of known lengths.

#include <memory>

#include "platform/skeleton/SkeletonData.h"

namespace Testing {

inline std::shared_ptr<const Platform::SkeletonData> SmallMonster() {
    using Platform::Skin;
    auto skin = [](const char* name, std::initializer_list<std::pair<const char*, const char*>> attachments) {
        Skin s(name);
        for (const auto& [slot, attachment] : attachments) s.SetAttachment(slot, attachment);
        return s;
    };
    return std::make_shared<Platform::SkeletonData>(
        "small", std::vector<std::string>{"body", "head", "hat"},
        std::vector<Skin>{skin("default", {{"body", "plain_body"}}),
                          skin("body/a", {{"body", "body_a"}}),
                          skin("hat/cap", {{"hat", "cap"}}),
                          skin("head/big", {{"head", "big_head"}, {"hat", "big_head_top"}}),
                          skin("char/1", {{"body", "body_1"}, {"head", "head_1"}})},
        std::vector<Platform::SkeletonData::Animation>{{"idle", 1.5f}, {"Wing", 0.5f}, {"open", 1.f}, {"dance", 2.f}});
}

}  // namespace Testing
