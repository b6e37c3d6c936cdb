// The content data files as the asset loaders read them: the first byte chooses the file's
// reader (the four configuration assets, the variables book, the skeleton catalogue); the rest
// is the file's text.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "game/data/CharacterItemUI.h"
#include "game/data/FoodItems.h"
#include "game/data/GameConfig.h"
#include "game/data/PartyThemeCollection.h"
#include "game/data/VariablesAddressBook.h"
#include "platform/assets/SerializableAsset.h"
#include "platform/skeleton/SkeletonData.h"

namespace {

template <class T>
void Load(std::string_view text, const char* name) {
    const auto data = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (data.is_discarded()) return;
    (void)Platform::LoadAsset<T>(data, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The loaders keep nothing in the engine: no object may stay behind.
    const Fuzz::ReusedEngine reused;
    const auto text = Fuzz::Text(data + 1, size - 1);
    switch (data[0] % 6) {
        case 0: Load<Plumvale::GameConfig>(text, "GameConfig"); break;
        case 1: Load<Plumvale::DataCharacterItemUI>(text, "DataCharacterItemUI"); break;
        case 2: Load<Plumvale::Scripts::Core::DataFoodItem>(text, "DataFoodItem"); break;
        case 3: Load<Plumvale::PartyThemeCollection>(text, "PartyThemeCollection"); break;
        case 4: Load<Plumvale::VariablesAddressBook>(text, "VariablesAddressBook"); break;
        default: (void)Platform::SkeletonCatalog::Parse(text, "skeletons.json"); break;
    }
    FUZZ_CHECK(reused.engine.ObjectCount() == 0);
    return 0;
}
