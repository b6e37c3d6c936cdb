/*
 * Holds the food items' text, icon and model lookups, and reads the food tabs, with their items,
 * from JSON. An item keeps lists of entries tagged by state; the plain getters take the first
 * entry, the state getters search and fall back to the first. Loading runs in a fixed order: the
 * amounts per tab, then the tabs, which create the items and index them by ID, then the flat item
 * list, which looks up those IDs and shares the same item objects. Damaged pieces are logged and
 * skipped while the rest loads.
 */
#include "game/data/FoodItems.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <unordered_map>

#include "JsonRead.h"
#include "game/data/PlumvaleUtilities.h"
#include "platform/assets/Localization.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace Plumvale::Scripts::Core {

using Plumvale::detail::Opt;
using Plumvale::detail::OptArray;
using Plumvale::detail::OptEnum;

std::string LocalizeString::Value() const {
    // With the flag set, the stored value is a key into the localization table; a key the table
    // lacks is shown as it stands, so the text does not turn up blank.
    if (!isLocalizeValue) return value;
    return Platform::Localization::Find(kTable, value).value_or(value);
}

std::string DictionarySprite::Value() const {
    // A directly given sprite wins over the asset reference, so the loader is not touched when one
    // is set.
    if (!value.empty()) return value;
    // The reference is resolved only while the application is playing; elsewhere an icon with
    // nothing but a reference reads as empty.
    if (!valueReference.RuntimeKeyIsValid() || !Platform::Application::isPlaying()) return {};
    auto sprite = Helper::PlumvaleUtilities::LoadAssets(valueReference);
    return sprite ? *sprite : std::string();
}

// A new item starts with one default-state entry in each list, so SetPreviewIcon has an icon to
// fill. ReadEntries replaces these entries when the data brings its own list.
BaseAbstractItem::BaseAbstractItem() {
    Names.push_back({});
    Names.back().state = kDefaultState;
    Descriptions.push_back({});
    Descriptions.back().state = kDefaultState;
    Icons.push_back({});
    Icons.back().state = kDefaultState;
    Models.push_back({});
    Models.back().state = kDefaultState;
}

namespace {

// The entry with that state, else the first; null when the list is empty.
template <class E>
const E* ByState(const std::vector<E>& list, const std::string& state) {
    // The first match wins when two entries carry the same state.
    for (const auto& e : list) {
        if (e.state == state) return &e;
    }
    return list.empty() ? nullptr : &list.front();
}

}  // namespace

// Takes the first entry whatever its state. The list can be empty, since an empty array in the
// data clears the constructor's entry, hence the test before front().
std::string BaseAbstractItem::Icon() const { return Icons.empty() ? std::string() : Icons.front().Value(); }

// Changes only the first icon with the default state; if no entry has that state, nothing changes.
void BaseAbstractItem::SetPreviewIcon(std::string sprite) {
    for (auto& icon : Icons) {
        if (icon.state == kDefaultState) {
            icon.SetValue(std::move(sprite));
            return;
        }
    }
}

std::string BaseAbstractItem::Model() const { return Models.empty() ? std::string() : Models.front().Value(); }
// The first Value() unwraps the entry, the second gives its final text.
std::string BaseAbstractItem::Name() const { return Names.empty() ? std::string() : Names.front().Value().Value(); }
std::string BaseAbstractItem::Description() const {
    return Descriptions.empty() ? std::string() : Descriptions.front().Value().Value();
}

std::string BaseAbstractItem::GetIcon(int index) const {
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= Icons.size()) return {};
    return Icons[static_cast<std::size_t>(index)].Value();
}

std::string BaseAbstractItem::GetIcon(const std::string& state) const {
    // ByState returns null only for an empty list; an unknown state still gives the first entry's
    // icon.
    const auto* e = ByState(Icons, state);
    return e ? e->Value() : std::string();
}

std::string BaseAbstractItem::GetDescription(const std::string& state) const {
    const auto* e = ByState(Descriptions, state);
    return e ? e->Value().Value() : std::string();
}

std::string BaseAbstractItem::GetModel(const std::string& state) const {
    const auto* e = ByState(Models, state);
    return e ? e->Value() : std::string();
}

// The callback can run twice: at once with what Icon() gives now, which may be empty, and again
// with the loaded sprite when the first icon has a valid reference. Callers must therefore accept
// a second value replacing the first.
void BaseAbstractItem::LoadAssetAsync(const std::function<void(std::string)>& callback) {
    if (!callback) return;
    callback(Icon());
    if (Icons.empty() || !Icons.front().valueReference.RuntimeKeyIsValid()) return;
    // The lambda holds its own copy of the callback, because the load may end after this method
    // and its reference parameter are gone. A failed load arrives as empty text.
    Helper::PlumvaleUtilities::LoadAsyncAssets<std::string>(
        Icons.front().valueReference, [callback](std::shared_ptr<std::string> sprite) { callback(sprite ? *sprite : std::string()); });
}

void from_json(const nlohmann::json& j, LocalizeString& out) {
    if (!j.is_object()) throw std::invalid_argument("a LocalizeString is not an object");
    Opt(j, "value", out.value);
    Opt(j, "isLocalizeValue", out.isLocalizeValue);
}

void from_json(const nlohmann::json& j, SO_CharacterPart& out) {
    if (!j.is_object()) throw std::invalid_argument("an SO_CharacterPart is not an object");
    Opt(j, "skel", out.skel);
    Opt(j, "Part", out.Part);
    Opt(j, "charPart", out.charPart);
}

namespace {

template <class E, class Read>
void ReadEntries(const nlohmann::json& j, const char* key, std::vector<E>& out, Read read) {
    // Without a list the entries already in out stay, which for a new item are the constructor's
    // defaults; an empty list leaves none.
    const auto* list = OptArray(j, key);
    if (!list) return;
    out.clear();
    for (const auto& item : *list) {
        // Throwing here can leave out partly filled, which does no harm because the item being
        // read is then thrown away as a whole.
        if (!item.is_object()) throw std::invalid_argument(std::string("an entry of \"") + key + "\" is not an object");
        E e;
        // The state is common to the entry types; the read callback fills in what differs between
        // them.
        Opt(item, "state", e.state);
        read(item, e);
        out.push_back(std::move(e));
    }
}

// Builds one item and lets problems escape as exceptions. ReadFields catches them per item, so one
// bad field costs that item and not its tab.
std::shared_ptr<BaseItem> ReadItem(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("it is not an object");
    auto item = std::make_shared<BaseItem>();
    Opt(j, "ID", item->ID);
    ReadEntries(j, "Names", item->Names, [](const nlohmann::json& e, DictionaryString& d) { Opt(e, "value", d.value); });
    ReadEntries(j, "Descriptions", item->Descriptions,
                [](const nlohmann::json& e, DictionaryString& d) { Opt(e, "value", d.value); });
    ReadEntries(j, "Icons", item->Icons, [](const nlohmann::json& e, DictionarySprite& d) {
        Opt(e, "value", d.value);
        // The JSON holds the reference as plain key text, so it is read into a string first and
        // then wrapped.
        std::string key;
        Opt(e, "valueReference", key);
        d.valueReference = Platform::AssetReference<std::string>(std::move(key));
    });
    ReadEntries(j, "Models", item->Models, [](const nlohmann::json& e, DictionaryModel& d) { Opt(e, "value", d.value); });
    Opt(j, "skinIndex", item->skinIndex);
    // Each enum field comes with its own converter, which decides which numbers are in range.
    OptEnum(j, "bodyPartChange", item->bodyPartChange, &BodyPartFromInt);
    OptEnum(j, "type", item->type, &FoodTypeFromInt);
    Opt(j, "isSpicy", item->isSpicy);
    Opt(j, "isWing", item->isWing);
    OptEnum(j, "useType", item->useType, &UseTypeFromInt);
    OptEnum(j, "rank", item->rank, &RankFromInt);
    Opt(j, "goldAmount", item->goldAmount);
    return item;
}

}  // namespace

// Reads three independent sections; an absent one, or one of the wrong type, keeps what the asset
// held before. Item IDs are resolved only against tabs read in the same call.
void DataFoodItem::ReadFields(const nlohmann::json& data) {
    const std::string prefix = "DataFoodItem \"" + name() + "\": ";
    auto fail = [&prefix](const std::string& what) { Platform::Debug::LogError(prefix + what); };

    if (const auto it = data.find("foodAmountInTab"); it != data.end()) {
        if (!it->is_object()) {
            fail("foodAmountInTab is not an object");
        } else {
            foodAmountInTab.clear();
            for (const auto& [key, amount] : it->items()) {
                // -1 is no body part, so a key that stoi cannot parse is refused by the same test
                // as an out-of-range one.
                int part = -1;
                try {
                    part = std::stoi(key);
                } catch (const std::exception&) {
                }
                const auto bodyPart = BodyPartFromInt(part);
                // A count past the int range would wrap silently.
                const bool fits = amount.is_number_unsigned()
                                      ? amount.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                      : amount.is_number_integer() && amount.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                            amount.get<std::int64_t>() <= std::numeric_limits<int>::max();
                // The key must be the exact text of its number. stoi alone would take "2x" as 2
                // and "01" as 1; turning the number back into text exposes both, so two spellings
                // cannot set the same part. Fractions are refused too, and so is 3000000000, which
                // is past the int limit of 2147483647.
                if (!bodyPart || std::to_string(part) != key || !amount.is_number_integer() || !fits) {
                    fail("foodAmountInTab entry \"" + key + "\" is skipped");
                    continue;
                }
                foodAmountInTab[*bodyPart] = amount.get<int>();
            }
        }
    }

    // Shared by the two sections below: the tabs fill it and foodItemData looks items up in it. It
    // covers all tabs, so an ID must be unique across them and not just within one.
    std::unordered_map<std::string, std::shared_ptr<BaseItem>> byId;
    if (const auto it = data.find("FoodTab"); it != data.end()) {
        if (!it->is_array()) {
            fail("FoodTab is not an array");
        } else {
            FoodTab.clear();
            for (std::size_t t = 0; t < it->size(); ++t) {
                const auto& step = (*it)[t];
                auto tab = std::make_shared<SO_FoodTab>();
                // Declared outside the try because the item loop below needs it. It points into
                // the JSON data, and stays null for a tab without items, which is still added.
                const nlohmann::json* items = nullptr;
                try {
                    if (!step.is_object()) throw std::invalid_argument("it is not an object");
                    OptEnum(step, "bodyPart", tab->bodyPart, &BodyPartFromInt);
                    Opt(step, "tabIndex", tab->tabIndex);
                    Opt(step, "nativeAdIndex", tab->nativeAdIndex);
                    items = OptArray(step, "FoodTab");
                } catch (const std::exception& e) {
                    fail("food tab " + std::to_string(t) + " is skipped: " + e.what());
                    // A tab whose own fields are bad is dropped together with its items, so their
                    // IDs stay unknown to foodItemData.
                    continue;
                }
                for (std::size_t i = 0; items && i < items->size(); ++i) {
                    try {
                        auto item = ReadItem((*items)[i]);
                        // The first item with an ID keeps it; a later one is skipped with an
                        // error, in whatever tab it appears.
                        if (byId.contains(item->ID)) throw std::invalid_argument("its ID \"" + item->ID + "\" is taken");
                        byId[item->ID] = item;
                        tab->FoodTab.push_back(std::move(item));
                    } catch (const std::exception& e) {
                        fail("item " + std::to_string(i) + " of food tab " + std::to_string(t) + " is skipped: " + e.what());
                    }
                }
                FoodTab.push_back(std::move(tab));
            }
        }
    }

    if (const auto it = data.find("foodItemData"); it != data.end()) {
        if (!it->is_array()) {
            fail("foodItemData is not an array");
            return;
        }
        foodItemData.clear();
        for (const auto& id : *it) {
            // An entry that is not a string is treated like an unknown ID, so both end in the same
            // log line.
            const auto found = id.is_string() ? byId.find(id.get<std::string>()) : byId.end();
            if (found == byId.end()) {
                fail("foodItemData names " + id.dump() + ", which no food tab defines");
                continue;
            }
            // Stores the pointer the tab holds, so a change to the item shows in both lists.
            foodItemData.push_back(found->second);
        }
    }
}

}  // namespace Plumvale::Scripts::Core
