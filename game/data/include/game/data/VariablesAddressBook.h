#pragma once
// The shared typed variables of every scene, and the asset that names them.
// VariablesAddressBook::Instance() is the book loaded last. A new book already holds a fresh
// variable in every field, so a field is never empty; loading names the variables and gives them
// their authored values without telling any listener.

#include <memory>

#include <nlohmann/json.hpp>

#include "framework/GlobalConfig.h"
#include "game/data/SaveRecords.h"
#include "platform/assets/Variables.h"

namespace Plumvale {

// The live collection record. Its value is a shared record that GameManager changes in place
// (a look added, a gift claimed) without setting the variable again: listeners hear only of a
// whole new record. Empty until GameManager has loaded one.
class MainGameSaveDataVariable : public Platform::Variable<std::shared_ptr<MainGameSaveData>> {};
class UnlockFeatureVariable : public Platform::Variable<UnlockFeature> {};
class ChooseCharacterCollectionVariable : public Platform::Variable<ChooseCharacterCollection> {};
class IronSourceErrorCodeDataVariable : public Platform::Variable<IronSourceErrorCodeData> {};

// Event assets carrying each record type's new value.
class MainGameSaveDataEvent : public Platform::GameEvent<std::shared_ptr<MainGameSaveData>> {};
class UnlockFeatureEvent : public Platform::GameEvent<UnlockFeature> {};
class ChooseCharacterCollectionEvent : public Platform::GameEvent<ChooseCharacterCollection> {};
class IronSourceErrorCodeDataEvent : public Platform::GameEvent<IronSourceErrorCodeData> {};

class VariablesAddressBook : public VexaEngine::Core::GlobalConfig<VariablesAddressBook> {
public:
    std::shared_ptr<Platform::IntVariable> countStartGameValue = std::make_shared<Platform::IntVariable>();
    std::shared_ptr<Platform::IntVariable> countRestartGameValue = std::make_shared<Platform::IntVariable>();
    std::shared_ptr<Platform::IntVariable> countNumberCollectCoinFree = std::make_shared<Platform::IntVariable>();
    std::shared_ptr<Platform::IntVariable> countNumberCollectCoinAds = std::make_shared<Platform::IntVariable>();
    std::shared_ptr<IronSourceErrorCodeDataVariable> ironSourceErrorCodeDataVariable =
        std::make_shared<IronSourceErrorCodeDataVariable>();
    std::shared_ptr<MainGameSaveDataVariable> mainGameSaveDataVariable = std::make_shared<MainGameSaveDataVariable>();
    std::shared_ptr<ChooseCharacterCollectionVariable> chooseCharacterCollectionVariable =
        std::make_shared<ChooseCharacterCollectionVariable>();
    std::shared_ptr<UnlockFeatureVariable> unlockFeatureData = std::make_shared<UnlockFeatureVariable>();

    // Each field is {"variable": name, "type": variable class, "value": initial value or null}.
    // An entry of the wrong shape or class logs one error line and keeps the field's variable as
    // it was; the other entries are read. Reloading keeps the same variable objects.
    void ReadFields(const nlohmann::json& data) override;
};

}  // namespace Plumvale
