/*
 * Feeds the embedded data files and the sound list into the engine's registries. RegisterAssets
 * runs in stages: each file's raw text goes in first, then skeletons and sounds, then the typed
 * configuration assets through LoadConfig, and last the food icons. The icon stage reads the food
 * asset through its type's instance, so it has to follow the configuration loads. A file that is
 * missing or malformed ends its own step and the later ones still run.
 */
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
#include "platform/assets/JsonRead.h"
#include "platform/assets/SerializableAsset.h"
#include "platform/engine/Log.h"
#include "platform/media/Audio.h"
#include "platform/skeleton/SkeletonData.h"

namespace Plumvale::Content {

namespace {

// When the catalog does not parse, no skeleton is registered. Each loader captures its entry by
// value because the catalog is a local that is gone once this function returns, while the loaders
// run later.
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

// Looks the file up and parses it before the asset type is touched, so a bad file leaves no
// half-filled instance. An empty file is reported as missing too, since EmbeddedText gives an
// empty view in both cases.
template <class T>
void LoadConfig(std::string_view fileName, std::string assetName) {
    const auto text = EmbeddedText(fileName);
    if (text.empty()) {
        Platform::Debug::LogError("Content: the data file " + std::string(fileName) + " is missing");
        return;
    }
    const auto data = Platform::ParseJsonText(text);
    if (data.is_discarded()) {
        Platform::Debug::LogError("Content: " + std::string(fileName) + " is not valid JSON");
        return;
    }
    // The loaded asset registers itself as its type's instance, which keeps it.
    Platform::LoadAsset<T>(data, std::move(assetName));
}

// The food icons stored by address: each address names its own sprite.
void RegisterFoodIcons() {
    // Null when data_food_item.json did not load; then no icon address is registered.
    const auto food = Scripts::Core::DataFoodItem::Instance();
    if (!food) return;
    for (const auto& tab : food->FoodTab) {
        for (const auto& item : tab->FoodTab) {
            for (const auto& icon : item->Icons) {
                const auto& key = icon.valueReference.RuntimeKey();
                // Items may share an icon, so a key is registered once, and a key that some
                // earlier stage has taken keeps its first registration.
                if (!key.empty() && !Platform::Addressables::IsRegistered(key)) {
                    Platform::Addressables::RegisterValue<std::string>(key, key);
                }
            }
        }
    }
}

}  // namespace

// A linear search for an exact name. The view points into the embedded bytes, so nothing is
// copied.
std::string_view EmbeddedText(std::string_view fileName) {
    for (const auto& file : EmbeddedData()) {
        if (file.name == fileName) return file.text();
    }
    return {};
}

namespace {

// The sounds the scenes play, by the names the game asks for.
void RegisterSounds() {
    using Platform::AudioClip;
    using Platform::SoundLibrary;
    SoundLibrary::RegisterGroup("ui_click", {AudioClip{"Audio/UI/ui_click", 0.2f}});
    for (const char* name : {"ui_next", "ui_start", "ui_coin_receive", "cheer"}) {
        SoundLibrary::RegisterSound(name, AudioClip{std::string("Audio/UI/") + name, 0.5f});
    }
    SoundLibrary::RegisterSound("ui_unlock", AudioClip{"Audio/UI/ui_unlock", 0.8f});
    SoundLibrary::RegisterGroup("ui_unlock", {AudioClip{"Audio/UI/ui_unlock", 0.8f}, AudioClip{"Audio/UI/ui_unlock_2", 0.8f}});
    // The name serves as both the key and the end of the path: i = 3 gives "select_3" at
    // "Audio/Food/select_3".
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "select_" + std::to_string(i);
        SoundLibrary::RegisterSound(name, AudioClip{"Audio/Food/" + name, 0.3f});
    }
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "pv_tranform_" + std::to_string(i);
        SoundLibrary::RegisterSound(name, AudioClip{"Audio/Monster/" + name, 1.2f});
    }
    SoundLibrary::RegisterPlaylist("HomeSound", {AudioClip{"Audio/Music/home_1", 60.f}, AudioClip{"Audio/Music/home_2", 60.f}});
}

}  // namespace

void RegisterAssets() {
    for (const auto& file : EmbeddedData()) {
        Platform::Addressables::RegisterJsonText(std::string(file.name), std::string(file.text()));
    }
    RegisterSkeletons();
    RegisterSounds();

    LoadConfig<GameConfig>("game_config.json", "GameConfig");
    LoadConfig<DataCharacterItemUI>("data_character_item_ui.json", "DataCharacterItemUI");
    LoadConfig<Scripts::Core::DataFoodItem>("data_food_item.json", "DataFoodItem");
    LoadConfig<PartyThemeCollection>("party_theme_collection.json", "PartyThemeCollection");
    LoadConfig<VariablesAddressBook>("variables_address_book.json", "VariablesAddressBook");
    RegisterFoodIcons();
}

}  // namespace Plumvale::Content
