/*
 * Checks that a config asset type has one current instance, and that loading an asset sets it
 * while constructing an object does not. Each test loads JSON into Tuning or Catalogue and
 * compares Instance() with the pointer it got back. The instance is state that outlives a single
 * call, so the tests run on the fixture's engine, and Restart() shows that it goes away with that
 * engine.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/GlobalConfig.h"
#include "support/EngineFixture.h"

using Platform::LoadAsset;
using Platform::LoadFromJson;
using VexaEngine::Core::GlobalConfig;
using VexaEngine::Core::GlobalConfigSerialized;
using json = nlohmann::json;

namespace {

class Tuning : public GlobalConfig<Tuning> {
public:
    // No test loads 20, so an expected value can only have come from the JSON.
    int gold = 20;
    void ReadFields(const json& data) override { ReadField(data, "gold", gold); }
};

// Its dictionary stands for the members only the serialization library restores.
class Catalogue : public GlobalConfigSerialized<Catalogue> {
public:
    int version = 0;
    std::map<std::string, int> amounts;
    // The instance as the subclass's own after-load work sees it (not owning: the asset must not
    // keep itself alive), and whether its dictionary was restored by then.
    const Catalogue* instanceAfterLoad = nullptr;
    std::size_t amountsAfterLoad = 0;

    void ReadFields(const json& data) override {
        ReadField(data, "version", version);
        ReadField(data, "amounts", amounts);
    }
    void OnAfterDeserialize() override {
        // Must run before the two reads below, which expect this object to be the registered
        // instance already.
        GlobalConfigSerialized::OnAfterDeserialize();
        instanceAfterLoad = Instance().get();
        amountsAfterLoad = Instance() ? Instance()->amounts.size() : 0;
    }
};

class GlobalConfigTest : public Testing::EngineFixture {};

TEST_F(GlobalConfigTest, NoInstanceUntilAnAssetIsLoaded) {
    EXPECT_FALSE(Tuning::Instance());
    auto made = std::make_shared<Tuning>();  // made, not loaded
    EXPECT_FALSE(Tuning::Instance());
    auto loaded = LoadAsset<Tuning>(json{{"gold", 30}}, "tuning");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Tuning::Instance(), loaded);
    EXPECT_EQ(Tuning::Instance()->gold, 30);
}

TEST_F(GlobalConfigTest, TheAssetLoadedLastIsTheInstanceAndALoadAgainRegistersAgain) {
    auto first = LoadAsset<Tuning>(json{{"gold", 1}}, "first");
    auto second = LoadAsset<Tuning>(json{{"gold", 2}}, "second");
    EXPECT_EQ(Tuning::Instance(), second);
    // Loads into the object that already exists, so the instance moves back from second to first
    // without a new asset being made.
    ASSERT_TRUE(LoadFromJson(*first, json{{"gold", 3}}));
    EXPECT_EQ(Tuning::Instance(), first);
    EXPECT_EQ(Tuning::Instance()->gold, 3);
}

TEST_F(GlobalConfigTest, TheInstanceStaysWhileOthersDropTheirReferences) {
    LoadAsset<Tuning>(json{{"gold", 9}}, "tuning");  // nobody keeps the result
    ASSERT_TRUE(Tuning::Instance());
    EXPECT_EQ(Tuning::Instance()->gold, 9);
}

TEST_F(GlobalConfigTest, AFreshEngineForgetsTheInstance) {
    LoadAsset<Tuning>(json::object(), "tuning");
    ASSERT_TRUE(Tuning::Instance());
    Restart();
    EXPECT_FALSE(Tuning::Instance());
}

TEST_F(GlobalConfigTest, DataThatDoesNotLoadKeepsTheInstance) {
    auto good = LoadAsset<Tuning>(json{{"gold", 7}}, "good");
    // An array here and a plain string on the next line: neither is a JSON object, so both loads
    // fail, and gold must still be 7 afterwards.
    EXPECT_FALSE(LoadAsset<Tuning>(json::array({1, 2}), "bad"));
    EXPECT_FALSE(LoadFromJson(*good, json("text")));
    EXPECT_EQ(Tuning::Instance(), good);
    EXPECT_EQ(good->gold, 7);
}

TEST_F(GlobalConfigTest, ASerializedConfigIsRegisteredWithItsMembersRestored) {
    // The JSON library turns a list of pairs that each start with a string into an object, so
    // amounts becomes two entries, "0" with 3 and "5" with 1.
    auto catalogue = LoadAsset<Catalogue>(json{{"version", 4}, {"amounts", {{"0", 3}, {"5", 1}}}}, "catalogue");
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(Catalogue::Instance(), catalogue);
    EXPECT_EQ(catalogue->instanceAfterLoad, catalogue.get());
    EXPECT_EQ(catalogue->amountsAfterLoad, 2u);
    EXPECT_EQ(catalogue->amounts, (std::map<std::string, int>{{"0", 3}, {"5", 1}}));
    EXPECT_FALSE(Tuning::Instance());  // each type has its own instance
}

}  // namespace
