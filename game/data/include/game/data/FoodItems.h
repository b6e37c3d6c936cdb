#pragma once
// The food item definitions: state-keyed entries, the text record that may name a localisation
// term, the items themselves, the six feeding steps (SO_FoodTab) and DataFoodItem that holds them.
// Sprites and object templates are resource paths; an empty path is none. State texts compare
// exactly. Items are shared: the step lists and `foodItemData` hold the same objects.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/GlobalConfig.h"
#include "game/data/Enums.h"
#include "platform/assets/Addressables.h"

namespace Plumvale::Scripts::Core {

// A text that is either shown as it is or, with `isLocalizeValue`, is a term of the game's
// localisation table ("Game") shown translated; a term the table lacks shows as itself.
struct LocalizeString {
    static constexpr const char* kTable = "Game";
    std::string value;
    bool isLocalizeValue = false;

    std::string Value() const;
    operator std::string() const { return Value(); }  // NOLINT: the record converts to text
};

template <class T>
class DictionaryObject {
public:
    std::string state;
    T value{};

    virtual ~DictionaryObject() = default;
    virtual T Value() const { return value; }
    virtual void SetValue(T v) { value = std::move(v); }
};

// A sprite by state. With no sprite set, its addressable reference (when its key is valid) is
// loaded, blocking, on read; the loaded sprite stays with the reference's load, not in `value`.
class DictionarySprite : public DictionaryObject<std::string> {
public:
    // Mutable: reading the value may start the reference's load, which the reference keeps.
    mutable Platform::AssetReference<std::string> valueReference;
    std::string Value() const override;
};

using DictionaryModel = DictionaryObject<std::string>;
using DictionaryString = DictionaryObject<LocalizeString>;

class BaseAbstractItem {
public:
    static constexpr const char* kDefaultState = "Default";

    std::string ID;
    std::vector<DictionaryString> Names;
    std::vector<DictionaryString> Descriptions;
    std::vector<DictionarySprite> Icons;
    std::vector<DictionaryModel> Models;

    // A new item has one "Default" entry, with no value, in each array.
    BaseAbstractItem();
    virtual ~BaseAbstractItem() = default;
    BaseAbstractItem(const BaseAbstractItem&) = default;
    BaseAbstractItem& operator=(const BaseAbstractItem&) = default;

    // The first icon's value; empty when there is no icon.
    virtual std::string Icon() const;

    // Editor-tool operations. A miss gives the empty text.
    std::string previewIcon() const { return Icon(); }
    void SetPreviewIcon(std::string sprite);  // the "Default" icon entry's sprite
    std::string Model() const;
    std::string Name() const;
    std::string Description() const;
    std::string GetIcon(int index) const;
    // The first entry with that state, else the first entry.
    std::string GetIcon(const std::string& state) const;
    std::string GetDescription(const std::string& state) const;
    std::string GetModel(const std::string& state) const;
    // The callback gets Icon() at once and, when the first icon has a valid reference, again
    // when its asynchronous load completes.
    void LoadAssetAsync(const std::function<void(std::string)>& callback);
};

class BaseItem : public BaseAbstractItem {
public:
    int skinIndex = 0;  // position in the body part's skin list
    BodyPart bodyPartChange = BodyPart::HeadOnly;
    FoodType type = FoodType::Soft;
    bool isSpicy = false;
    bool isWing = false;
    UseType useType = UseType::Free;
    Rank rank = Rank::Rank_1;
    int goldAmount = 0;  // internal coin units
};

// One feeding step, with the settings of the tab view that shows it.
class SO_FoodTab {
public:
    BodyPart bodyPart = BodyPart::HeadOnly;
    int tabIndex = 0;
    // 1-based positions of native-ad cells in the tab's list of food and ad cells.
    std::vector<int> nativeAdIndex;
    std::vector<std::shared_ptr<BaseItem>> FoodTab;
};

// The skin names of one body part, indexed by a food item's skinIndex.
class SO_CharacterPart {
public:
    std::string skel;  // skeleton name
    std::string Part;
    std::vector<std::string> charPart;
};

class DataFoodItem : public VexaEngine::Core::GlobalConfigSerialized<DataFoodItem> {
public:
    std::map<BodyPart, int> foodAmountInTab;
    std::vector<std::shared_ptr<BaseItem>> foodItemData;
    // The six feeding steps in play order.
    std::vector<std::shared_ptr<SO_FoodTab>> FoodTab;

    // Items are defined in the steps; `foodItemData` names them by ID. A malformed step, item or
    // dictionary entry, or an ID no step defines, is skipped with one error line.
    void ReadFields(const nlohmann::json& data) override;
};

void from_json(const nlohmann::json& j, LocalizeString& out);
void from_json(const nlohmann::json& j, SO_CharacterPart& out);

}  // namespace Plumvale::Scripts::Core
