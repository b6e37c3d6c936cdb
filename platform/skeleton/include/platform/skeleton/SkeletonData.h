#pragma once
// Skeleton data as an editor authors it: slots in draw order, named skins (each a set of
// attachments by slot) and named animations with their durations. Data is shared read-only by
// every skeleton that shows it; a `Skin` is a plain value that callers compose and hand around.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// A named set of attachments by slot. Adding another skin copies its attachments in; where both
// fill a slot the one added later wins.
class Skin {
public:
    explicit Skin(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetAttachment(const std::string& slot, std::string attachment);
    // The attachment this skin puts in `slot`; empty when it puts none.
    std::string GetAttachment(std::string_view slot) const;
    // The same without a copy: null when the skin puts nothing in `slot`.
    const std::string* FindAttachment(std::string_view slot) const;
    const std::map<std::string, std::string, std::less<>>& attachments() const { return attachments_; }

    void AddSkin(const Skin& part);
    // The skins added into this one, in order (a composed part counts by its own parts); empty for
    // a skin that was never composed.
    const std::vector<std::string>& parts() const { return parts_; }
    // What the screen shows: the parts joined by "+", or the name of a plain skin.
    std::string DisplayName() const;

private:
    std::string name_;
    std::map<std::string, std::string, std::less<>> attachments_;
    std::vector<std::string> parts_;
};

class SkeletonData {
public:
    struct Animation {
        std::string name;
        float duration = 0.f;  // seconds, > 0
    };

    SkeletonData(std::string name, std::vector<std::string> slots, std::vector<Skin> skins,
                 std::vector<Animation> animations);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& slots() const { return slots_; }
    const std::vector<Skin>& skins() const { return skins_; }
    const std::vector<Animation>& animations() const { return animations_; }

    // Null on a miss; these never log, so callers may probe.
    const Skin* FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    // The skin named "default", whose attachments fill slots the current skin leaves empty.
    const Skin* DefaultSkin() const { return FindSkin("default"); }
    bool HasSlot(std::string_view slot) const;

    // A new skin named `name` with the named part skins added in order. Empty names are skipped
    // silently; a name this data lacks is skipped with one error line each.
    Skin ComposeSkin(std::string name, const std::vector<std::string>& partNames) const;

private:
    std::string name_;
    std::vector<std::string> slots_;
    std::vector<Skin> skins_;
    std::vector<Animation> animations_;
};

// Every skeleton of a content file, by name.
class SkeletonCatalog {
public:
    // Reads {"skeletons": [{name, slots, skins: [{name, attachments: {slot: attachment}}],
    // animations: [{name, duration}]}]}. A file that cannot be read or is not that shape gives
    // nothing, with one error line; a malformed or duplicate entry inside is skipped with one
    // error line and the rest is kept. `source` names the input in those lines.
    static std::optional<SkeletonCatalog> Parse(std::string_view jsonText, const std::string& source);
    static std::optional<SkeletonCatalog> LoadFile(const std::string& path);

    // Null on a miss.
    std::shared_ptr<const SkeletonData> Find(std::string_view name) const;
    const std::vector<std::shared_ptr<const SkeletonData>>& all() const { return skeletons_; }

private:
    std::vector<std::shared_ptr<const SkeletonData>> skeletons_;
};

}  // namespace Platform
