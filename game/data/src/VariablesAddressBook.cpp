/*
 * Fills the address book's shared variables from its JSON. ReadFields goes through the variables
 * one by one and ReadVariable checks each entry's type, name and value before changing anything. A
 * bad entry is logged and leaves its own variable as it was, and the other entries are still read.
 */
#include "game/data/VariablesAddressBook.h"

#include <exception>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace Plumvale {

namespace {

template <class V>
void ReadVariable(const VariablesAddressBook& book, const nlohmann::json& data, std::string_view field,
                  std::string_view type, V& variable) {
    const auto it = data.find(field);
    if (it == data.end() || it->is_null()) return;
    const std::string where = "VariablesAddressBook \"" + book.name() + "\": " + std::string(field);
    const auto fail = [&](const std::string& why) { Platform::Debug::LogError(where + " " + why + "; it keeps its variable"); };
    if (!it->is_object()) return fail("is not an object");
    const auto typeIt = it->find("type");
    // The type may be left out; if present it has to match exactly.
    if (typeIt != it->end() && (!typeIt->is_string() || typeIt->get<std::string>() != type)) {
        return fail("is not of type " + std::string(type));
    }
    const auto nameIt = it->find("variable");
    // Checked before the value is applied, so an entry with a bad name does not change the value
    // either.
    if (nameIt != it->end() && !nameIt->is_string()) return fail("has a variable name that is not a text");

    const auto valueIt = it->find("value");
    if (valueIt != it->end() && !valueIt->is_null()) {
        // Decided at compile time, so get is not instantiated for value types that cannot be read
        // from JSON. For those even a well-formed value is refused, while null or no value is
        // accepted.
        if constexpr (!Platform::detail::JsonReadable<typename V::ValueType>) {
            return fail("has a value, but its records cannot be authored");
        } else {
            if (!Platform::detail::JsonFits<typename V::ValueType>(*valueIt)) return fail("has a value of the wrong type");
            try {
                // Tried first, so that a value that does not read leaves the variable untouched.
                [[maybe_unused]] const auto trial = valueIt->template get<typename V::ValueType>();
                // The variable reads its own "value"; through it, loading tells no listener.
                variable.ReadFields(nlohmann::json{{"value", *valueIt}});
            } catch (const std::exception& e) {
                return fail("has a value that does not read (" + std::string(e.what()) + ")");
            }
        }
    }
    // Comes last because each failure above returns first: a rejected value keeps the old name
    // too. An entry without a value can still rename its variable.
    if (nameIt != it->end()) variable.SetName(nameIt->get<std::string>());
}

}  // namespace

// The type texts are compared with the "type" in the data, so changing one here makes existing
// entries that state the old type fail.
void VariablesAddressBook::ReadFields(const nlohmann::json& data) {
    ReadVariable(*this, data, "countStartGameValue", "IntVariable", *countStartGameValue);
    ReadVariable(*this, data, "countRestartGameValue", "IntVariable", *countRestartGameValue);
    ReadVariable(*this, data, "countNumberCollectCoinFree", "IntVariable", *countNumberCollectCoinFree);
    ReadVariable(*this, data, "countNumberCollectCoinAds", "IntVariable", *countNumberCollectCoinAds);
    ReadVariable(*this, data, "ironSourceErrorCodeDataVariable", "IronSourceErrorCodeDataVariable",
                 *ironSourceErrorCodeDataVariable);
    ReadVariable(*this, data, "mainGameSaveDataVariable", "MainGameSaveDataVariable", *mainGameSaveDataVariable);
    ReadVariable(*this, data, "chooseCharacterCollectionVariable", "ChooseCharacterCollectionVariable",
                 *chooseCharacterCollectionVariable);
    ReadVariable(*this, data, "unlockFeatureData", "UnlockFeatureVariable", *unlockFeatureData);
}

}  // namespace Plumvale
