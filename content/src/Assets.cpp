#include "content/Assets.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/CharacterItemUI.h"
#include "game/data/FoodItems.h"
#include "game/data/GameConfig.h"
#include "game/data/PartyThemeCollection.h"
#include "game/data/VariablesAddressBook.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/SerializableAsset.h"
#include "platform/engine/Log.h"
#include "platform/media/Audio.h"
#include "platform/skeleton/SkeletonData.h"

namespace Plumvale::Content {

namespace {

void RegisterSkeletons() {
    const auto text = EmbeddedText("skeletons.json");
    auto catalog = Platform::SkeletonCatalog::Parse(text, "skeletons.json");
    if (!catalog) return;
    for (const auto& data : catalog->all()) {
        // Each load gets its own copy, shared while a handle holds it.
        Platform::Addressables::Register<Platform::SkeletonData>(
            data->name(), [data] { return std::make_shared<Platform::SkeletonData>(*data); });
    }
}

template <class T>
void LoadConfig(std::string_view fileName, std::string assetName) {
    const auto text = EmbeddedText(fileName);
    if (text.empty()) {
        Platform::Debug::LogError("Content: the data file " + std::string(fileName) + " is missing");
        return;
    }
    const auto data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        Platform::Debug::LogError("Content: " + std::string(fileName) + " is not valid JSON");
        return;
    }
    // The loaded asset registers itself as its type's instance, which keeps it.
    Platform::LoadAsset<T>(data, std::move(assetName));
}

// The food icons stored by address: each address names its own sprite.
void RegisterFoodIcons() {
    const auto food = Scripts::Core::DataFoodItem::Instance();
    if (!food) return;
    for (const auto& tab : food->FoodTab) {
        for (const auto& item : tab->FoodTab) {
            for (const auto& icon : item->Icons) {
                const auto& key = icon.valueReference.RuntimeKey();
                if (!key.empty() && !Platform::Addressables::IsRegistered(key)) {
                    Platform::Addressables::RegisterValue<std::string>(key, key);
                }
            }
        }
    }
}

}  // namespace

std::string_view EmbeddedText(std::string_view fileName) {
    for (const auto& file : EmbeddedData()) {
        if (file.name == fileName) return file.text();
    }
    return {};
}

void RegisterAssets() {
    for (const auto& file : EmbeddedData()) {
        Platform::Addressables::RegisterJsonText(std::string(file.name), std::string(file.text()));
    }
    RegisterSkeletons();
    Platform::SoundLibrary::RegisterGroup("ui_click", {Platform::AudioClip{"Audio/UI/ui_click", 0.2f}});

    LoadConfig<GameConfig>("game_config.json", "GameConfig");
    LoadConfig<DataCharacterItemUI>("data_character_item_ui.json", "DataCharacterItemUI");
    LoadConfig<Scripts::Core::DataFoodItem>("data_food_item.json", "DataFoodItem");
    LoadConfig<PartyThemeCollection>("party_theme_collection.json", "PartyThemeCollection");
    LoadConfig<VariablesAddressBook>("variables_address_book.json", "VariablesAddressBook");
    RegisterFoodIcons();
}

}  // namespace Plumvale::Content
