/*
 * Reads a JSON list of skeletons into a catalog and answers lookups by name on the result. Loading
 * a file hands its text to the parser, which passes the entries one by one to a reader; that takes
 * slots before skins, since attachments are checked against them. A document without a usable list
 * gives no catalog at all, while a bad entry is logged and left out and the rest is kept. Where
 * names repeat, the first accepted one wins. Skins can also be merged into a composed one, where
 * later parts win.
 */
#include "platform/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/assets/JsonRead.h"
#include "platform/engine/Log.h"

namespace Platform {

// --- skin ---------------------------------------------------------------------------------------

void Skin::SetAttachment(const std::string& slot, std::string attachment) {
    attachments_[slot] = std::move(attachment);
}

// Gives "" both for a slot this skin does not list and for one listed with an empty text;
// FindAttachment tells the two apart.
std::string Skin::GetAttachment(std::string_view slot) const {
    const auto it = attachments_.find(slot);
    return it == attachments_.end() ? std::string() : it->second;
}

// Points into this skin's own map, which spares a copy; the pointer must not outlive the skin or
// the entry.
const std::string* Skin::FindAttachment(std::string_view slot) const {
    const auto it = attachments_.find(slot);
    return it == attachments_.end() ? nullptr : &it->second;
}

// Merges slot by slot, the added part winning: "hat" set to "cap" here and to "crown" in the part
// ends as "crown". An empty attachment in the part overwrites too.
void Skin::AddSkin(const Skin& part) {
    for (const auto& [slot, attachment] : part.attachments_) attachments_[slot] = attachment;
    if (part.parts_.empty()) {
        parts_.push_back(part.name_);
    } else {
        // A part that was itself composed contributes the names of its own parts, so the list
        // stays flat: adding a skin made of "body" and "hat" records those two names, not the
        // composed skin's.
        parts_.insert(parts_.end(), part.parts_.begin(), part.parts_.end());
    }
}

// Part names take precedence over the skin's own name: parts "body" and "hat" read as "body+hat"
// whatever the composed skin is called.
std::string Skin::DisplayName() const {
    if (parts_.empty()) return name_.empty() ? "(unnamed)" : name_;
    std::string out;
    for (const auto& part : parts_) {
        if (!out.empty()) out += '+';
        out += part;
    }
    return out;
}

// --- data ---------------------------------------------------------------------------------------

SkeletonData::SkeletonData(std::string name, std::vector<std::string> slots, std::vector<Skin> skins,
                           std::vector<Animation> animations)
    : name_(std::move(name)), slots_(std::move(slots)), skins_(std::move(skins)), animations_(std::move(animations)) {}

// The result points into this object, so it is good only as long as the data is kept alive.
const Skin* SkeletonData::FindSkin(std::string_view name) const {
    const auto it = std::find_if(skins_.begin(), skins_.end(), [name](const Skin& s) { return s.name() == name; });
    return it == skins_.end() ? nullptr : &*it;
}

const SkeletonData::Animation* SkeletonData::FindAnimation(std::string_view name) const {
    const auto it =
        std::find_if(animations_.begin(), animations_.end(), [name](const Animation& a) { return a.name == name; });
    return it == animations_.end() ? nullptr : &*it;
}

bool SkeletonData::HasSlot(std::string_view slot) const {
    return std::find(slots_.begin(), slots_.end(), slot) != slots_.end();
}

// The order of the names matters, as a later part overrides an earlier one on a shared slot. Empty
// names are passed over silently and unknown ones are logged, so the result may hold fewer parts
// than asked for, or none.
Skin SkeletonData::ComposeSkin(std::string name, const std::vector<std::string>& partNames) const {
    Skin composed(std::move(name));
    for (const auto& partName : partNames) {
        if (partName.empty()) continue;
        if (const Skin* part = FindSkin(partName)) {
            composed.AddSkin(*part);
        } else {
            Debug::LogError("Skeleton " + name_ + ": no skin named \"" + partName + "\"; left out of \"" +
                            composed.name() + "\"");
        }
    }
    return composed;
}

// --- catalog ------------------------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

// Turns single JSON entries into skeletons, with the source's name in front of each message. It
// holds no result between calls.
class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    void Error(const std::string& where, const std::string& what) const {
        Debug::LogError("Skeletons " + source_ + ": " + where + ": " + what);
    }

    // A list field; anything else logs and reads as empty.
    const Json* List(const Json& entry, const char* field, const std::string& where) const {
        const auto it = entry.find(field);
        if (it == entry.end() || !it->is_array()) {
            Error(where, std::string("\"") + field + "\" is missing or not a list; read as empty");
            return nullptr;
        }
        return &*it;
    }

    // Null means the entry has no usable name. With a name a skeleton always comes back, even if
    // its lists are missing or every item in them was refused.
    std::shared_ptr<SkeletonData> Skeleton(const Json& entry, std::size_t index) const {
        const std::string at = "skeleton " + std::to_string(index);
        // The order of these tests matters: indexing a const JSON value by a key it lacks is not
        // allowed, and reading a non-text as a string throws.
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty()) {
            Error(at, "no name; skipped");
            return nullptr;
        }
        const std::string name = entry["name"].get<std::string>();
        const std::string where = "skeleton \"" + name + "\"";

        std::vector<std::string> slots;
        if (const Json* list = List(entry, "slots", where)) {
            for (const auto& slot : *list) {
                if (!slot.is_string() || slot.get<std::string>().empty()) {
                    Error(where, "a slot name is not a text; skipped");
                } else if (std::find(slots.begin(), slots.end(), slot.get<std::string>()) != slots.end()) {
                    Error(where, "slot \"" + slot.get<std::string>() + "\" is listed twice; the second skipped");
                } else {
                    slots.push_back(slot.get<std::string>());
                }
            }
        }

        std::vector<Skin> skins;
        if (const Json* list = List(entry, "skins", where)) {
            std::size_t i = 0;
            for (const auto& skin : *list) {
                // The index advances for refused skins as well, so the number in a message is the
                // position in the JSON list, counted from 0.
                if (auto read = ReadSkin(skin, i++, where, slots)) {
                    if (std::any_of(skins.begin(), skins.end(), [&](const Skin& s) { return s.name() == read->name(); })) {
                        Error(where, "skin \"" + read->name() + "\" is listed twice; the second skipped");
                    } else {
                        skins.push_back(std::move(*read));
                    }
                }
            }
        }

        std::vector<SkeletonData::Animation> animations;
        if (const Json* list = List(entry, "animations", where)) {
            std::size_t i = 0;
            for (const auto& animation : *list) {
                const std::string aw = where + " animation " + std::to_string(i++);
                if (!animation.is_object() || !animation.contains("name") || !animation["name"].is_string() ||
                    animation["name"].get<std::string>().empty()) {
                    Error(aw, "no name; skipped");
                    continue;
                }
                const std::string an = animation["name"].get<std::string>();
                const auto d = animation.find("duration");
                if (d == animation.end() || !d->is_number() || !std::isfinite(d->get<double>()) || d->get<double>() <= 0.0) {
                    Error(where, "animation \"" + an + "\" has no positive duration; skipped");
                    continue;
                }
                // Comes after the duration test, so a refused animation does not claim its name:
                // "walk" with duration 0 followed by "walk" with 1.5 keeps the second.
                if (std::any_of(animations.begin(), animations.end(), [&](const auto& a) { return a.name == an; })) {
                    Error(where, "animation \"" + an + "\" is listed twice; the second skipped");
                    continue;
                }
                animations.push_back({an, d->get<float>()});
            }
        }
        return std::make_shared<SkeletonData>(name, std::move(slots), std::move(skins), std::move(animations));
    }

private:
    // Nullopt is for a skin without a usable name. A named skin with no attachments object is
    // still returned, empty, so lookups by its name succeed.
    std::optional<Skin> ReadSkin(const Json& skin, std::size_t index, const std::string& where,
                                 const std::vector<std::string>& slots) const {
        if (!skin.is_object() || !skin.contains("name") || !skin["name"].is_string() ||
            skin["name"].get<std::string>().empty()) {
            Error(where + " skin " + std::to_string(index), "no name; skipped");
            return std::nullopt;
        }
        Skin out(skin["name"].get<std::string>());
        const std::string sw = where + " skin \"" + out.name() + "\"";
        const auto attachments = skin.find("attachments");
        if (attachments == skin.end() || !attachments->is_object()) {
            Error(sw, "\"attachments\" is missing or not an object; read as empty");
            return out;
        }
        for (const auto& [slot, attachment] : attachments->items()) {
            if (std::find(slots.begin(), slots.end(), slot) == slots.end()) {
                Error(sw, "slot \"" + slot + "\" is not a slot of the skeleton; its attachment skipped");
            } else if (!attachment.is_string()) {
                Error(sw, "the attachment of slot \"" + slot + "\" is not a text; skipped");
            } else {
                // An empty text is accepted here; when a skin is worn, posing treats it like a
                // missing attachment and falls back to the default skin.
                out.SetAttachment(slot, attachment.get<std::string>());
            }
        }
        return out;
    }

    // A reference, not a copy: the source string has to outlive the reader, as it does in Parse,
    // where the reader is a local.
    const std::string& source_;
};

}  // namespace

// Nullopt is kept for a document that is not JSON or has no "skeletons" list. An empty list, or
// one whose entries were all refused, gives an empty catalog instead.
std::optional<SkeletonCatalog> SkeletonCatalog::Parse(std::string_view jsonText, const std::string& source) {
    const Reader reader(source);
    const Json root = ParseJsonText(jsonText);
    if (root.is_discarded()) {
        reader.Error("file", "not valid JSON; no skeletons read");
        return std::nullopt;
    }
    if (!root.is_object() || !root.contains("skeletons") || !root["skeletons"].is_array()) {
        reader.Error("file", "no \"skeletons\" list; no skeletons read");
        return std::nullopt;
    }
    SkeletonCatalog catalog;
    std::size_t index = 0;
    for (const auto& entry : root["skeletons"]) {
        auto data = reader.Skeleton(entry, index++);
        if (!data) continue;
        // Checked against what the catalog already holds, so an entry refused earlier does not
        // block a later one of the same name.
        if (catalog.Find(data->name())) {
            reader.Error("skeleton \"" + data->name() + "\"", "listed twice; the second skipped");
            continue;
        }
        catalog.skeletons_.push_back(std::move(data));
    }
    return catalog;
}

// Binary mode passes the bytes to the parser without newline translation. The path doubles as the
// source name in the parser's messages.
std::optional<SkeletonCatalog> SkeletonCatalog::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Skeletons " + path + ": cannot open the file; no skeletons read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

// Hands out shared ownership, so a skeleton's data stays alive for its holder after the catalog is
// gone. Null when the name is unknown.
std::shared_ptr<const SkeletonData> SkeletonCatalog::Find(std::string_view name) const {
    const auto it = std::find_if(skeletons_.begin(), skeletons_.end(),
                                 [name](const auto& s) { return s->name() == name; });
    return it == skeletons_.end() ? nullptr : *it;
}

}  // namespace Platform
