/*
 * Exercises GameManager against a real save file: how won looks are grouped into rooms, when the
 * collection reaches the file, what happens to a stored value that can't be read, and when the
 * rating popup may appear. Most tests go through one fixture, which loads the address book first,
 * then makes a manager that fills the book's record as it wakes; the tests look at that record
 * through the book. A restart drops everything in memory but keeps the data folder, so the book
 * has to be loaded and the manager made again, in that order. The last tests need no manager: they
 * hold the fast text writer to the exact text the JSON tree produces.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/data/SaveRecords.h"
#include "game/data/VariablesAddressBook.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/store/SaveFile.h"
#include "platform/store/StoreTestSupport.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Platform::DateTime;
using Platform::GameObject;
using Platform::Ref;
using Platform::SaveFile;

namespace {

// A file that can't be opened leaves the text empty, and parsing empty text throws, so a wrong
// content path fails the test at once instead of carrying on with an empty book.
nlohmann::json ContentFile(const std::string& name) {
    std::ifstream in(std::string(PLUMVALE_CONTENT_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// Each call makes a new object, so two calls with the same arguments give equal but distinct
// looks. Looks built from a body alone all share the default eye skin, which matters wherever
// looks are compared by skin.
std::shared_ptr<ItemCharacterData> Look(std::string body, std::string eye = "eye/eye_1") {
    auto look = std::make_shared<ItemCharacterData>();
    look->bodySkinId = std::move(body);
    look->eyeSkinId = std::move(eye);
    return look;
}

// The manager as the first scene makes it: its references wired before it wakes.
class GameManagerTest : public Testing::EngineFixture {
protected:
    // The book has to exist before any manager is made, since MakeManager hands `book_` over. The
    // test for a run without a book gets there by calling Restart without LoadBook.
    GameManagerTest() { LoadBook(); }

    void LoadBook() {
        book_ = Platform::LoadAsset<VariablesAddressBook>(ContentFile("variables_address_book.json"), "VariablesAddressBook");
    }

    Ref<GameManager> MakeManager() {
        // The scope stays open until the function returns, which holds back the manager's waking
        // until `addressBook` is set. Callers get a manager that has already woken and read its
        // keys.
        Platform::Engine::BuildScope scope;
        auto manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->addressBook = book_;
        return manager;
    }

    // A restart of the program on the same data folder.
    Ref<GameManager> RestartAndMake() {
        // Refs and records taken before this belong to the ended run, so callers assign the
        // returned manager over their old one and read the record anew through Live().
        Restart();
        LoadBook();
        return MakeManager();
    }

    // Asks the book on each call instead of keeping the pointer, so after a restart it follows the
    // newly loaded book. It is null until a manager has loaded a record.
    std::shared_ptr<MainGameSaveData> Live() const { return book_->mainGameSaveDataVariable->Value(); }

    std::shared_ptr<VariablesAddressBook> book_;
};

// --- AddNewCharacter ------------------------------------------------------------------------------

struct AddCase {
    // Also becomes the last part of the test's name, so it must be unique in its table and made of
    // letters, digits and underscores.
    const char* name;
    // (base id, look name): one name is one look object; "a=" is a distinct look equal to "a".
    std::vector<std::pair<std::string, std::string>> adds;
    // Rooms in order, each with its looks' names in order.
    std::vector<std::pair<std::string, std::vector<std::string>>> rooms;
};
// GoogleTest finds this by argument lookup and prints the case name on a failure in place of the
// raw bytes of the struct.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddNewCharacter : public GameManagerTest, public ::testing::WithParamInterface<AddCase> {};

// Feeds the adds to the manager one by one, then turns the resulting record back into look names
// so that it can be compared with the table in one step.
TEST_P(AddNewCharacter, BuildsTheRoomsInOrderKeepingLookObjects) {
    const AddCase& c = GetParam();
    auto manager = MakeManager();
    std::map<std::string, std::shared_ptr<ItemCharacterData>> looks;
    // The way back from object to name. The raw pointers stay valid as keys because `looks` owns
    // the objects for the whole test.
    std::map<const ItemCharacterData*, std::string> names;
    for (const auto& [baseId, lookName] : c.adds) {
        // Indexing the map creates a null entry for a new name, so a null here means first use.
        // `look` is a reference into the map: the object made below is stored there, and a
        // repeated name passes the same object again.
        auto& look = looks[lookName];
        if (!look) {
            look = Look(lookName.substr(0, 1));  // "a" and "a=" hold the same skins
            names[look.get()] = lookName;
        }
        manager->AddNewCharacter(baseId, look);
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> rooms;
    for (const auto& room : Live()->listCharacterSave) {
        EXPECT_FALSE(room->isNative);
        std::vector<std::string> held;
        for (const auto& look : room->listItemCharacterTransfer) {
            // An object the test didn't make gets an empty name here, so a manager that stored
            // copies instead of the given objects would fail the comparison below.
            held.push_back(names[look.get()]);
            EXPECT_TRUE(look->canClaimData);
        }
        rooms.emplace_back(room->baseCharacterID, held);
    }
    EXPECT_EQ(rooms, c.rooms);
}

// In OtherMonsterGetsANewRoomAfter, "a" opens room "3", "b" opens room "7" behind it, and "c" goes
// back to the first room, which gives 3:{a, c}, 7:{b}. The last case would end with one room if
// ids were compared as numbers.
INSTANTIATE_TEST_SUITE_P(
    Table, AddNewCharacter,
    ::testing::Values(
        AddCase{"FirstWinMakesRoom3", {{"3", "a"}}, {{"3", {"a"}}}},
        AddCase{"SameMonsterAppendsToItsRoom", {{"3", "a"}, {"3", "b"}}, {{"3", {"a", "b"}}}},
        AddCase{"OtherMonsterGetsANewRoomAfter", {{"3", "a"}, {"7", "b"}, {"3", "c"}}, {{"3", {"a", "c"}}, {"7", {"b"}}}},
        AddCase{"TheSameObjectIsNotAddedTwice", {{"3", "a"}, {"3", "a"}}, {{"3", {"a"}}}},
        AddCase{"AnEqualDistinctLookIsKept", {{"3", "a"}, {"3", "a="}}, {{"3", {"a", "a="}}}},
        AddCase{"BaseIdsCompareAsExactText", {{"3", "a"}, {"03", "b"}}, {{"3", {"a"}}, {"03", {"b"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, TheCollectionReachesTheFileOnlyAtSaveAndSurvivesARestart) {
    auto manager = MakeManager();
    EXPECT_TRUE(Live()->listCharacterSave.empty());
    auto look = Look("body/body_3");
    look->headOnlySkinId = "head/head_2";
    manager->AddNewCharacter("3", look);
    // Has to stand before SaveMainData, which creates the key; it shows that adding a look changes
    // memory alone.
    EXPECT_FALSE(SaveFile::HasKey("SaveMainGameData"));
    manager->SaveMainData();

    // From here on the values come from the file, as the record filled above belonged to the run
    // that has ended.
    manager = RestartAndMake();
    ASSERT_EQ(Live()->listCharacterSave.size(), 1u);
    const auto& room = *Live()->listCharacterSave[0];
    EXPECT_EQ(room.baseCharacterID, "3");
    ASSERT_EQ(room.listItemCharacterTransfer.size(), 1u);
    const auto& stored = *room.listItemCharacterTransfer[0];
    EXPECT_EQ(stored.bodySkinId, "body/body_3");
    EXPECT_EQ(stored.headOnlySkinId, "head/head_2");
    // A skin name that was never set comes back as an empty string.
    EXPECT_EQ(stored.mouthSkinId, "");
    EXPECT_TRUE(stored.canClaimData);
}

// Saves keep the text of looks saved before; what is stored must still be the whole record as it
// stands, also after a claim, a change made from outside and a reload.
TEST_F(GameManagerTest, EachSaveStoresTheWholeRecordAsItStands) {
    auto manager = MakeManager();
    // Fetches the raw stored text, not a parsed tree, so a difference in key order or spacing
    // would also show. A missing key or a value of another type gives a readable placeholder,
    // which makes the comparison fail without touching a null pointer.
    const auto stored = [] {
        const auto value = SaveFile::GetValue("SaveMainGameData");
        const auto* json = value ? std::get_if<Platform::KeyValueStore::Json>(&*value) : nullptr;
        return json ? json->text : std::string("(no JSON stored)");
    };
    std::vector<std::shared_ptr<ItemCharacterData>> looks;
    // Spreads twelve looks over three rooms: look i goes to room i % 3 with body i % 4. Room "1"
    // thus receives looks 1, 4, 7 and 10. Saving after each add makes every later save meet looks
    // that were saved before.
    for (int i = 0; i < 12; ++i) {
        looks.push_back(Look("body/body_" + std::to_string(i % 4)));
        manager->AddNewCharacter(std::to_string(i % 3), looks.back());
        manager->SaveMainData();
        ASSERT_EQ(stored(), *ToJsonText(*Live())) << "after look " << i;
    }
    // Look 4 lies in room "1" because 4 % 3 is 1. The claim saves by itself, so the stored text is
    // compared without a call to SaveMainData.
    manager->UpdateCharacterTransform("1", looks[4]);
    EXPECT_EQ(stored(), *ToJsonText(*Live())) << "after a claim";
    // The manager isn't told of either change: look 7 is edited through the shared pointer, and
    // room "2" loses its first look. The next save has to notice both by itself.
    looks[7]->mouthSkinId = "mouth/m_2";
    Live()->listCharacterSave[2]->listItemCharacterTransfer.erase(Live()->listCharacterSave[2]->listItemCharacterTransfer.begin());
    manager->SaveMainData();
    EXPECT_EQ(stored(), *ToJsonText(*Live())) << "after a change from outside and a removal";

    const std::string before = stored();
    manager = RestartAndMake();
    // Reading and writing again must give the same bytes, or the stored text would drift with
    // every start even when nothing changed.
    manager->SaveMainData();
    EXPECT_EQ(stored(), before) << "a reloaded record is stored as it was";
}

// --- shared rooms and identity --------------------------------------------------------------------

TEST_F(GameManagerTest, ClaimingMarksOnlyTheVeryLookAndIsSeenThroughEveryHolderOfTheRoom) {
    auto manager = MakeManager();
    const auto look = Look("body/body_3");
    manager->AddNewCharacter("3", look);
    // What a collection screen keeps: the room itself.
    const auto heldRoom = Live()->listCharacterSave[0];

    // Has the same fields at another address. Looks are matched by object identity, since a player
    // may own two equal looks and claim just one of them.
    const auto copy = std::make_shared<ItemCharacterData>(*look);
    manager->UpdateCharacterTransform("3", copy);
    EXPECT_TRUE(look->canClaimData) << "an equal copy must not match";
    EXPECT_TRUE(SaveFile::HasKey("SaveMainGameData")) << "a miss still saves";

    // The right object under the wrong room id: nothing may be marked, even though the look does
    // exist in room "3".
    manager->UpdateCharacterTransform("7", look);
    EXPECT_TRUE(look->canClaimData) << "the look is matched in its own room only";

    // The pointer taken from the held room is the very object passed to AddNewCharacter, so the
    // claim shows through `look`, the held room and the live record alike.
    manager->UpdateCharacterTransform("3", heldRoom->listItemCharacterTransfer[0]);
    EXPECT_FALSE(look->canClaimData);
    EXPECT_FALSE(Live()->listCharacterSave[0]->listItemCharacterTransfer[0]->canClaimData);

    // No SaveMainData call comes before this restart: the claim must have been written by
    // UpdateCharacterTransform.
    manager = RestartAndMake();
    EXPECT_FALSE(Live()->listCharacterSave[0]->listItemCharacterTransfer[0]->canClaimData);
}

TEST_F(GameManagerTest, ALaterCopyLeavesTheLiveRecordAndItsRoomsInPlace) {
    auto manager = MakeManager();
    manager->AddNewCharacter("3", Look("body/body_3"));
    const auto record = Live();
    const auto room = record->listCharacterSave[0];

    auto later = MakeManager();  // a scene that carries a second copy
    // The second manager is gone once this frame has run, and its Ref then tests false. The checks
    // after it show that its waking neither replaced the record nor rebuilt the rooms.
    Frames(1);
    EXPECT_FALSE(later);
    EXPECT_EQ(Live(), record);
    EXPECT_EQ(Live()->listCharacterSave[0], room);
    ASSERT_TRUE(manager);
    // Proves that the first manager still works on the record that stayed, not merely that both
    // still exist.
    manager->UpdateCharacterTransform("3", room->listItemCharacterTransfer[0]);
    EXPECT_FALSE(room->listItemCharacterTransfer[0]->canClaimData);
}

TEST_F(GameManagerTest, SavingWithNoRecordKeepsTheStoredCollection) {
    // One room, even with default fields, makes the stored value differ from an empty collection,
    // so an empty record written over it would be seen.
    SaveFile::SetJson("SaveMainGameData", ToJson(MainGameSaveData{{std::make_shared<CharacterSaveInfo>()}}));
    const auto before = SaveFile::GetJson("SaveMainGameData", nullptr);
    Restart();  // no address book is loaded in this run
    Ref<GameManager> manager;
    {
        // The inner block closes the build scope before the log is read. The manager wakes there
        // with no address book assigned and none loaded to fall back on.
        Platform::Engine::BuildScope scope;
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    EXPECT_TRUE(LogContains("GameManager: no VariablesAddressBook is loaded"));
    // With no record, adding must pass without effect and saving must refuse. Writing an empty
    // record instead would wipe out the player's collection.
    manager->AddNewCharacter("3", Look("body/body_3"));
    manager->SaveMainData();
    EXPECT_TRUE(LogContains("GameManager: no collection record to save"));
    EXPECT_EQ(SaveFile::GetJson("SaveMainGameData", nullptr), before);
}

// --- creation -------------------------------------------------------------------------------------

TEST_F(GameManagerTest, CreationReadsItsKeysWithTheirDefaults) {
    auto manager = MakeManager();
    // With no stored click count the manager starts at 1, the number of the click to come, not of
    // clicks already made.
    EXPECT_EQ(manager->clickPartyMonsterCount, 1);
    EXPECT_FALSE(manager->isCompletedTutorialStep1);
    EXPECT_FALSE(manager->IsCanShowRating());
    EXPECT_FALSE(manager->GameCompleted());
    EXPECT_EQ(book_->countStartGameValue->Value(), 0);

    // Stores the current count first and raises it afterwards: the file holds 1 while memory holds
    // 2. The default of -1 below tells a missing key from a stored number.
    manager->SaveCountClickModePartyMonster();
    EXPECT_EQ(SaveFile::GetInt("Party_Icon_Click", -1), 1);
    EXPECT_EQ(manager->clickPartyMonsterCount, 2);

    // Sets the keys straight in the save file, so their names here are part of what is tested:
    // renaming one in the manager would lose players' stored counts. The four different numbers
    // reveal two counters that were swapped.
    SaveFile::SetBool("CompleteTutorialStep1", true);
    SaveFile::SetInt("CountStartGame", 4);
    SaveFile::SetInt("CountReStartGame", 5);
    SaveFile::SetInt("CountCollectCoinFree", 6);
    SaveFile::SetInt("CountCollectCoinAds", 7);
    manager = RestartAndMake();
    EXPECT_EQ(manager->clickPartyMonsterCount, 1) << "the stored count is one behind";
    EXPECT_TRUE(manager->isCompletedTutorialStep1);
    EXPECT_EQ(book_->countStartGameValue->Value(), 4);
    EXPECT_EQ(book_->countRestartGameValue->Value(), 5);
    EXPECT_EQ(book_->countNumberCollectCoinFree->Value(), 6);
    EXPECT_EQ(book_->countNumberCollectCoinAds->Value(), 7);

    // Adding one to INT_MAX is undefined behaviour for a signed int, so the count must stay where
    // it is.
    manager->clickPartyMonsterCount = INT_MAX;
    manager->SaveCountClickModePartyMonster();
    EXPECT_EQ(manager->clickPartyMonsterCount, INT_MAX) << "stops at the top of int";
}

TEST_F(GameManagerTest, ADamagedStoredCollectionKeepsItsSoundEntriesAndTheOriginal) {
    // Three entries can't be used: the look whose body is a number, the look that is a plain
    // string, and the room whose id is a number. A null skin name or a null list is no damage and
    // reads as empty, so rooms "3" and "9" remain, the first with one look.
    const auto damaged = nlohmann::json::parse(R"({"listCharacterSave": [
        {"baseCharacterID": "3", "isNative": false, "listItemCharacterTransfer": [
            {"bodySkinId": "body/body_3", "eyeSkinId": null, "canClaimData": false},
            {"bodySkinId": 12},
            "not a look"]},
        {"baseCharacterID": 7},
        {"baseCharacterID": "9", "listItemCharacterTransfer": null}]})");
    SaveFile::SetJson("SaveMainGameData", damaged);
    MakeManager();
    ASSERT_EQ(Live()->listCharacterSave.size(), 2u);
    const auto& room3 = *Live()->listCharacterSave[0];
    ASSERT_EQ(room3.listItemCharacterTransfer.size(), 1u);
    EXPECT_EQ(room3.listItemCharacterTransfer[0]->bodySkinId, "body/body_3");
    EXPECT_EQ(room3.listItemCharacterTransfer[0]->eyeSkinId, "");
    EXPECT_FALSE(room3.listItemCharacterTransfer[0]->canClaimData);
    EXPECT_EQ(Live()->listCharacterSave[1]->baseCharacterID, "9");
    EXPECT_TRUE(Live()->listCharacterSave[1]->listItemCharacterTransfer.empty());
    EXPECT_EQ(engine().log().Count("the stored collection \"SaveMainGameData\" is damaged"), 1u);
    EXPECT_TRUE(LogContains("3 entries are left out"));
    // The copy is compared as a whole tree, so it must still hold the entries that were left out
    // of the live record.
    EXPECT_EQ(SaveFile::GetJson("SaveMainGameData_damaged", nullptr), damaged);
}

// Whatever is wrong with the stored collection, the value is kept whole, exactly as found, before
// the first save replaces it; the game goes on with what could be read.
struct DamageCase {
    const char* name;
    std::string row;  // SQL values (type, value) of "SaveMainGameData"
    // Part of the log line for this kind of damage. It has to occur exactly once, so it mustn't be
    // text that other lines also contain.
    const char* logged;
    // Rooms that survive the load. No case may leave a readable room "3": the test adds a look for
    // "3" and expects one more room, but an existing room would just take the look in.
    std::size_t roomsRead;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class StoredCollectionDamage : public GameManagerTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    // Goes to the database directly, past SaveFile, so that type and value are seen as stored.
    // SQLite's quote() writes NULL and binary data as distinct text, which allows an exact
    // comparison.
    Testing::Rows Row(const char* key) const {
        return Testing::Sql(dataDir() / "save.db",
                            std::string("SELECT type, quote(value) FROM kv WHERE key = '") + key + "'");
    }
};

// Builds a quoted SQL literal around valid JSON: depth 2 gives a list that holds one empty list.
// The JSON contains no single quote, so nothing needs escaping.
std::string DeepRooms(int depth) {
    return "'{\"listCharacterSave\": " + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}'";
}

TEST_P(StoredCollectionDamage, KeepsTheValueAsFoundBeforeAnySave) {
    const DamageCase& c = GetParam();
    SaveFile::SetInt("gold", 1);  // makes the file
    SaveFile::Reopen();
    // Plain SQL can put in pairs of type and value that don't fit together. A simple INSERT is
    // enough, as the key isn't in the new file yet.
    Testing::Sql(dataDir() / "save.db", "INSERT INTO kv (key, type, value) VALUES ('SaveMainGameData', " + c.row + ")");
    const auto found = Row("SaveMainGameData");

    auto manager = MakeManager();
    // A record must exist even when no room could be read; without one the manager would refuse to
    // save, and nothing won in this run would be kept.
    ASSERT_TRUE(Live());
    EXPECT_EQ(Live()->listCharacterSave.size(), c.roomsRead);
    EXPECT_EQ(engine().log().Count(c.logged), 1u);
    EXPECT_TRUE(LogContains("the stored value is kept under \"SaveMainGameData_damaged\""));
    EXPECT_EQ(Row("SaveMainGameData_damaged"), found);

    // This save replaces the damaged value under the main key, so from here on the copy is the
    // sole place where the found value still exists.
    manager->AddNewCharacter("3", Look("body/body_3"));
    manager->SaveMainData();
    manager = RestartAndMake();
    EXPECT_EQ(Live()->listCharacterSave.size(), c.roomsRead + 1) << "the save is readable again";
    EXPECT_EQ(Row("SaveMainGameData_damaged"), found) << "and the copy is still the value found";
    EXPECT_EQ(engine().log().Count("GameManager: the stored collection"), 0u);
}

// "cannot be read" covers values that give no JSON tree at all, including text stored under
// another type. "is damaged" covers JSON that parsed but has wrong parts. In OneBadRoom the room
// at index 0 has a number as its id and is dropped, while "9" is kept, hence 1. The deeply nested
// value is well formed, yet must be refused without bringing the program down.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StoredCollectionDamage,
    ::testing::Values(
        DamageCase{"JsonThatDoesNotParse", R"('json', '{"listCharacterSave": [')", "cannot be read", 0},
        DamageCase{"BinaryData", "'json', X'00FF10EE'", "cannot be read", 0},
        DamageCase{"Null", "'json', NULL", "cannot be read", 0},
        DamageCase{"AnInt", "'int', 3", "cannot be read", 0},
        DamageCase{"ARecordStoredAsAString", R"('string', '{"listCharacterSave": []}')", "cannot be read", 0},
        DamageCase{"JsonOfTheWrongShape", R"('json', '"a room"')", "is damaged (the record is not an object)", 0},
        DamageCase{"RoomsNestedNearSixtyThousandDeep", "'json', " + DeepRooms(60000), "cannot be read", 0},
        DamageCase{"OneBadRoom", R"('json', '{"listCharacterSave": [{"baseCharacterID": 7}, {"baseCharacterID": "9"}]}')",
                   "is damaged (room 0", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Damage found at one start after another: each different value is kept, the first under the
// name readers know, the later ones with the time they were found; the same damage found again
// (no save in between) is not kept twice.
TEST_F(GameManagerTest, EachDifferentDamageIsKeptBesideTheEarlierCopies) {
    const auto file = dataDir() / "save.db";
    SaveFile::SetInt("gold", 1);  // makes the file
    // The next start, at `when`, finds `row` (SQL type and value) stored as the collection.
    auto startWith = [&](const std::string& row, const DateTime& when) {
        // The clock and the row must both be in place before MakeManager, because the manager
        // reads the collection as it wakes and names a later copy by the time. INSERT OR REPLACE
        // is needed as the key is still there from the previous start.
        Restart();
        engine().SetWallLocal(when);
        Testing::Sql(file, "INSERT OR REPLACE INTO kv (key, type, value) VALUES ('SaveMainGameData', " + row + ")");
        LoadBook();
        MakeManager();
    };
    // Lists the copies in key order: the plain name comes first, then the one with the time, then
    // those with _2 and _3. The collection's own key lacks the "_damaged" part and isn't matched.
    auto copies = [&] {
        return Testing::Sql(file, "SELECT key, type, quote(value) FROM kv WHERE key LIKE 'SaveMainGameData_damaged%' "
                                  "ORDER BY key");
    };
    const DateTime monday = DateTime::FromParts(2026, 3, 2, 9, 30, 0, DateTime::Kind::Local);
    const std::vector<std::string> first = {"SaveMainGameData_damaged", "json", "'{\"listCharacterSave\": ['"};

    startWith(R"('json', '{"listCharacterSave": [')", DateTime::FromParts(2026, 3, 1, 10, 0, 0, DateTime::Kind::Local));
    EXPECT_EQ(copies(), (Testing::Rows{first}));
    // Starts again without writing a row. Nothing was saved in between, so the manager finds the
    // same broken text, recognises it in the existing copy and adds none, but still logs where the
    // value is kept.
    Restart();
    LoadBook();
    MakeManager();
    EXPECT_EQ(copies(), (Testing::Rows{first})) << "the same damage again";
    EXPECT_TRUE(LogContains("the stored value is kept under \"SaveMainGameData_damaged\""));

    // Differs from the first copy, so it may neither replace it nor be dropped; it goes under a
    // name with the start's local time.
    startWith("'int', 3", monday);
    EXPECT_EQ(copies(), (Testing::Rows{first, {"SaveMainGameData_damaged_2026-03-02T09:30:00", "int", "3"}}));
    EXPECT_TRUE(LogContains("the stored value is kept under \"SaveMainGameData_damaged_2026-03-02T09:30:00\""));

    // Two unreadable values that differ only in their bytes, within the same second.
    startWith("'json', X'00FF'", monday);
    // The clock hasn't moved, and the name with 09:30:00 is already taken by the int, so the two
    // binary values get _2 and _3. They must be compared byte by byte: treating all unreadable
    // values as alike would lose the second.
    startWith("'json', X'00FE'", monday);
    EXPECT_EQ(copies(), (Testing::Rows{first,
                                       {"SaveMainGameData_damaged_2026-03-02T09:30:00", "int", "3"},
                                       {"SaveMainGameData_damaged_2026-03-02T09:30:00_2", "json", "X'00FF'"},
                                       {"SaveMainGameData_damaged_2026-03-02T09:30:00_3", "json", "X'00FE'"}}));
}

// --- the rating rule ------------------------------------------------------------------------------

enum class FirstStart { Never, Today, Yesterday };

// One row of the rating table: the state before the question, then the answer and the next count
// that must be stored afterwards. `rateCount` is the number of stars given, with 0 for a dismissed
// popup, and a `rateNextCount` of 0 means that none has been set.
struct RateCase {
    const char* name;
    // Held by the manager itself, unlike the counters below, which go through GameData.
    bool canShow;
    bool rateDone;
    int showRateCount;
    int rateCount;
    int rateNextCount;
    int doneLevelCount;
    FirstStart firstStart;
    bool expected;
    int rateNextAfter;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class RatingRule : public GameManagerTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RatingRule, DecidesFromTheStoredCounters) {
    const RateCase& c = GetParam();
    auto manager = MakeManager();
    manager->SetIsCanShowRating(c.canShow);
    GameData::SetRateDone(c.rateDone);
    GameData::SetShowRateCount(c.showRateCount);
    GameData::SetRateCount(c.rateCount);
    GameData::SetRateNextCount(c.rateNextCount);
    GameData::SetDoneLevelCount(c.doneLevelCount);
    // Taken from the engine's clock, not the computer's, so that "today" and "yesterday" are
    // measured on the clock the engine runs on. For Never neither line below applies and no first
    // start is set.
    const DateTime now = engine().WallNow();
    if (c.firstStart == FirstStart::Today) GameData::SetFirstTimeInGame(now);
    if (c.firstStart == FirstStart::Yesterday) GameData::SetFirstTimeInGame(now.AddDays(-1));
    EXPECT_EQ(manager->CheckShowRatingPopup(), c.expected);
    // Read after the question because asking can itself store a new next count; the rows where it
    // must stay as it was are checked too.
    EXPECT_EQ(GameData::RateNextCount(), c.rateNextAfter);
}

// Before the first showing, three finished levels are enough, and the next count becomes levels
// plus 6: 3 gives 9, 11 gives 17, while INT_MAX - 2 would overflow and stops at INT_MAX. After a
// dismissal just the day counts, so 4 levels against a next count of 9 still asks. After two stars
// just the levels count: 9 waits, 10 asks, even on the first day. A missing next count is treated
// as 9.
INSTANTIATE_TEST_SUITE_P(
    Table, RatingRule,
    ::testing::Values(
        //      name                        can   done  shown stars next levels first               result next after
        RateCase{"NotBeforeStartUpIsOver", false, false, 0, 0, 0, 5, FirstStart::Never, false, 0},
        RateCase{"NeverOnceRated", true, true, 1, 5, 9, 20, FirstStart::Yesterday, false, 9},
        RateCase{"FirstNeedsThreeLevels", true, false, 0, 0, 0, 2, FirstStart::Never, false, 0},
        RateCase{"FirstAtThreeSetsNextToNine", true, false, 0, 0, 0, 3, FirstStart::Never, true, 9},
        RateCase{"NextStopsAtTheTopOfInt", true, false, 0, 0, 0, INT_MAX - 2, FirstStart::Never, true, INT_MAX},
        RateCase{"FirstLaterSetsCountPlusSix", true, false, 0, 0, 0, 11, FirstStart::Never, true, 17},
        RateCase{"DismissedAsksNotOnTheFirstDay", true, false, 1, 0, 9, 4, FirstStart::Today, false, 9},
        RateCase{"DismissedAsksFromTheNextDay", true, false, 1, 0, 9, 4, FirstStart::Yesterday, true, 9},
        RateCase{"DismissedWithNoFirstStartAsks", true, false, 1, 0, 9, 4, FirstStart::Never, true, 9},
        RateCase{"TwoStarsWaitsAtNine", true, false, 1, 2, 9, 9, FirstStart::Yesterday, false, 9},
        RateCase{"TwoStarsAsksPastNine", true, false, 1, 2, 9, 10, FirstStart::Today, true, 9},
        RateCase{"NoNextCountWaitsAtNine", true, false, 1, 2, 0, 9, FirstStart::Today, false, 0},
        RateCase{"NoNextCountAsksPastNine", true, false, 1, 2, 0, 10, FirstStart::Today, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ShowRate -------------------------------------------------------------------------------------

struct PopupShows {
    // Kept with the engine, not in the popup, so the count goes on when a popup is destroyed and
    // another is made.
    int count = 0;
};

class ProbePopup : public PopupRateBase {
public:
    // Declaring a copy constructor stops the compiler from supplying a default one, so
    // AddComponent without arguments needs this line.
    ProbePopup() = default;
    ProbePopup(const ProbePopup&) = default;
    void Show() override {
        ++Platform::Engine::Current().Static<PopupShows>().count;
        // The template's root may be inactive, so showing has to switch it on; the test reads this
        // back through activeSelf().
        GetGameObject().SetActive(true);
    }
};

class ShowRateTest : public GameManagerTest {
protected:
    // Brings about the state in which the rule says yes: start-up is over and the three levels for
    // a first showing are done. Tests that want a no have to change one of these.
    ShowRateTest() {
        manager_ = MakeManager();
        manager_->SetIsCanShowRating(true);
        GameData::SetDoneLevelCount(3);
    }
    int Shows() { return engine().Static<PopupShows>().count; }
    Ref<GameManager> manager_;
};

TEST_F(ShowRateTest, WithoutTheTemplateOneLineAndNothingShown) {
    manager_->ShowRate();
    EXPECT_EQ(engine().log().Count("GameManager: no template \"UI/PopupRateApp\""), 1u);
    EXPECT_FALSE(manager_->popupRate());
}

TEST_F(ShowRateTest, MakesThePopupOnceShowsItAndMakesItAgainWhenItIsGone) {
    // The root is handed over inactive, so an active popup later on proves that Show was called
    // and not merely that the object was made.
    Platform::Resources::Register("UI/PopupRateApp", [] {
        auto root = GameObject::Create("PopupRateApp");
        root->AddComponent<ProbePopup>();
        root->SetActive(false);
        return root;
    });
    manager_->ShowRate();
    const auto first = manager_->popupRate();
    ASSERT_TRUE(first);
    EXPECT_EQ(Shows(), 1);
    EXPECT_TRUE(first->GetGameObject().activeSelf());

    // Must reuse the popup that is still there: the count rises to 2 while the reference stays the
    // same.
    manager_->ShowRate();
    EXPECT_EQ(Shows(), 2);
    EXPECT_EQ(manager_->popupRate(), first);

    // The popup is gone after the next frame. The manager has to notice that its reference has
    // died and build a new popup, which brings the count to 3.
    Platform::Destroy(first->gameObject());
    Frames(1);
    manager_->ShowRate();
    EXPECT_EQ(Shows(), 3);
    ASSERT_TRUE(manager_->popupRate());
    EXPECT_NE(manager_->popupRate(), first);
}

TEST_F(ShowRateTest, NothingWhenTheRuleSaysNo) {
    Platform::Resources::Register("UI/PopupRateApp", [] {
        auto root = GameObject::Create("PopupRateApp");
        root->AddComponent<ProbePopup>();
        return root;
    });
    // Two levels are one short of the first showing. The template is registered here, so the
    // missing popup can be put down to the rule alone.
    GameData::SetDoneLevelCount(2);
    manager_->ShowRate();
    EXPECT_EQ(Shows(), 0);
    EXPECT_FALSE(manager_->popupRate());
}

TEST_F(ShowRateTest, ATemplateWithoutAPopupIsReportedAndRemoved) {
    // An object without a rating popup component. The manager must not keep it, nor leave it
    // behind in the scene.
    Platform::Resources::Register("UI/PopupRateApp", [] { return GameObject::Create("PopupRateApp"); });
    manager_->ShowRate();
    EXPECT_TRUE(LogContains("the template \"UI/PopupRateApp\" has no rating popup"));
    EXPECT_FALSE(manager_->popupRate());
    // Lets the removal take effect before the root objects are searched for what was left over.
    Frames(1);
    for (const auto& root : engine().AllRootObjects()) EXPECT_NE(root->name(), "PopupRateApp");
}

// --- offered operations ---------------------------------------------------------------------------

TEST_F(GameManagerTest, CheckOwnerCharacterMatchesAnySharedSkinInTheRoom) {
    auto manager = MakeManager();
    // No room "3" exists yet, so there is nothing to match.
    EXPECT_FALSE(manager->CheckOwnerCharacter("3", Look("body/body_3")));
    manager->AddNewCharacter("3", Look("body/body_3", "eye/eye_1"));
    // The bodies differ, but one shared skin, here the eye, is enough for a match.
    EXPECT_TRUE(manager->CheckOwnerCharacter("3", Look("body/body_9", "eye/eye_1")));
    // Names compare field by field, empty ones too: two looks without a mouth share it.
    EXPECT_TRUE(manager->CheckOwnerCharacter("3", Look("body/body_9", "eye/eye_2")));
    auto unlike = Look("body/body_9", "eye/eye_2");
    // The stored look has these four names empty, and an empty name matches an empty one. All four
    // must be filled, beside a different body and eye, before the answer can be no.
    unlike->mouthSkinId = unlike->headSkinId = unlike->accSkinId = unlike->headOnlySkinId = "x";
    EXPECT_FALSE(manager->CheckOwnerCharacter("3", unlike));
    // Both skins are the same as the stored ones, but they are asked for in a room that doesn't
    // exist: the search stays within the given id.
    EXPECT_FALSE(manager->CheckOwnerCharacter("7", Look("body/body_3", "eye/eye_1")));
    EXPECT_FALSE(manager->CheckOwnerCharacter("3", nullptr));
}

TEST_F(GameManagerTest, SetSkinWithDataComposesTheDefaultPartsTheSkeletonHas) {
    Platform::Skin body("body/body_3");
    body.SetAttachment("body", "body_3");
    Platform::Skin hat("hat/hat_1");
    hat.SetAttachment("hat", "hat_1");
    // The skeleton knows two skins and no eye skin, so the eye named in the entry below has
    // nothing to refer to and must be passed over without spoiling the rest.
    auto data = std::make_shared<Platform::SkeletonData>("monster", std::vector<std::string>{"body", "hat"},
                                                         std::vector<Platform::Skin>{body, hat},
                                                         std::vector<Platform::SkeletonData::Animation>{});
    auto graphic = GameObject::Create("Monster")->AddComponent<Platform::SkeletonGraphic>();
    graphic->skeletonData = data;
    CharacterItemUIConfig entry;
    entry.DefaultData = std::make_shared<SkinData>();
    entry.DefaultData->Body = "body/body_3";
    entry.DefaultData->AccHead = "hat/hat_1";
    entry.DefaultData->Eye = "eye/eye_missing";

    // A static call that needs no manager in the scene. It returns the composed skin and also
    // applies it to the graphic, which the attachment checks confirm for each slot.
    const auto skin = GameManager::SetSkinWithData(entry, graphic);
    EXPECT_EQ(skin.name(), "character-base");
    EXPECT_EQ(skin.parts(), (std::vector<std::string>{"body/body_3", "hat/hat_1"}));
    EXPECT_EQ(graphic->skeleton().GetAttachment("body"), "body_3");
    EXPECT_EQ(graphic->skeleton().GetAttachment("hat"), "hat_1");
}

// --- the address book -----------------------------------------------------------------------------

TEST_F(GameManagerTest, TheAuthoredBookNamesItsVariablesAndIsTheInstance) {
    EXPECT_EQ(VariablesAddressBook::Instance(), book_);
    EXPECT_EQ(book_->mainGameSaveDataVariable->name(), "MainGameSaveData");
    EXPECT_EQ(book_->countStartGameValue->name(), "CountStartGameValue");
    EXPECT_EQ(book_->unlockFeatureData->name(), "UnlockFeature");
    // Holds because this test makes no manager; the book's own content leaves the record null.
    EXPECT_FALSE(book_->mainGameSaveDataVariable->Value()) << "no record before the manager loads one";
}

TEST_F(GameManagerTest, ABadBookEntryKeepsItsVariableAndTheRestIsRead) {
    auto book = std::make_shared<VariablesAddressBook>();
    book->SetName("book");
    // Held from before the load, as other code would hold it. If loading put new variable objects
    // in place, such holders would go on reading a dead one.
    const auto counter = book->countStartGameValue;
    int told = 0;
    counter->OnValueChanged().Add([&](const int&) { ++told; });
    // Loading succeeds although two entries are bad. "Restarts" has the wrong variable type, so
    // not even its name is taken; "Free" has text as its value, so its number stays 0. The entries
    // after them are still read.
    ASSERT_TRUE(Platform::LoadFromJson(*book, nlohmann::json::parse(R"({
        "countStartGameValue": {"variable": "Starts", "type": "IntVariable", "value": 4},
        "countRestartGameValue": {"variable": "Restarts", "type": "FloatVariable", "value": 1},
        "countNumberCollectCoinFree": {"variable": "Free", "type": "IntVariable", "value": "x"},
        "unlockFeatureData": {"variable": "Unlock", "type": "UnlockFeatureVariable",
                              "value": {"listUnlockFeature": [{"currentMode": 0, "nameOfFeature": "PartyMode"}]}},
        "mainGameSaveDataVariable": {"variable": "Record", "type": "MainGameSaveDataVariable",
                                     "value": {"listCharacterSave": [{"baseCharacterID": "3"}]}}})")));
    EXPECT_EQ(book->countStartGameValue, counter) << "loading keeps the variable objects";
    EXPECT_EQ(counter->Value(), 4);
    EXPECT_EQ(counter->name(), "Starts");
    // The listener was added before the load and the value is now 4, so silence here means that
    // loading sets values without raising the change event.
    EXPECT_EQ(told, 0) << "loading tells no listener";
    EXPECT_TRUE(LogContains("countRestartGameValue is not of type IntVariable"));
    EXPECT_EQ(book->countRestartGameValue->name(), "");
    EXPECT_TRUE(LogContains("countNumberCollectCoinFree has a value of the wrong type"));
    EXPECT_EQ(book->countNumberCollectCoinFree->Value(), 0);
    ASSERT_EQ(book->unlockFeatureData->Value().listUnlockFeature.size(), 1u);
    EXPECT_EQ(book->unlockFeatureData->Value().listUnlockFeature[0].nameOfFeature, "PartyMode");
    ASSERT_TRUE(book->mainGameSaveDataVariable->Value());
    EXPECT_EQ(book->mainGameSaveDataVariable->Value()->listCharacterSave.size(), 1u);
}

}  // namespace

// --- the stored text ------------------------------------------------------------------------------

namespace {

// Unlike Look, sets the claim flag explicitly, so both values of it appear in the text; the names
// not set here stay empty.
std::shared_ptr<ItemCharacterData> LookOf(std::string body, bool claim) {
    auto look = std::make_shared<ItemCharacterData>();
    look->bodySkinId = std::move(body);
    look->eyeSkinId = "eyes/eye_1";
    look->canClaimData = claim;
    return look;
}

}  // namespace

// Takes the tree's dump as the measure for the text that is written directly. The tree sorts its
// keys and decides what gets escaped, so the writer must match it byte for byte.
TEST(CollectionText, IsTheTextTheTreeWouldWrite) {
    struct Case { const char* what; MainGameSaveData record; };
    auto room = [](std::string id, std::vector<std::shared_ptr<ItemCharacterData>> looks, bool native = false) {
        auto r = std::make_shared<CharacterSaveInfo>();
        r->baseCharacterID = std::move(id);
        r->isNative = native;
        r->listItemCharacterTransfer = std::move(looks);
        return r;
    };
    // The names to escape mix characters that need it (quote, backslash, control codes) with ones
    // that must pass unchanged: the slash, 0x7f and non-ASCII letters. Null rooms and looks must
    // vanish without leaving a stray comma, whether they stand first, last or in between.
    const Case cases[] = {
        {"empty", MainGameSaveData{}},
        {"an empty room", MainGameSaveData{{room("2", {})}}},
        {"rooms and looks", MainGameSaveData{{room("2", {LookOf("body/body_2", true), LookOf("body/b", false)}),
                                              room("11", {LookOf("", true)}, true)}}},
        {"names to escape", MainGameSaveData{{room("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f", {LookOf("é ü 日本 🎉", false)})}}},
        {"empty entries are skipped", MainGameSaveData{{nullptr, room("3", {nullptr, LookOf("x", true), nullptr})}}},
    };
    for (const auto& c : cases) {
        const auto text = ToJsonText(c.record);
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(*text, ToJson(c.record).dump()) << c.what;
    }
}

TEST(CollectionText, ANameThatIsNotUtf8IsRefusedAsTheTreeRefusesIt) {
    // In order: a byte that never occurs in UTF-8, a sequence cut off after its first byte, an
    // overlong form of the slash, a surrogate, a value above U+10FFFF, and a three-byte sequence
    // that lacks its last byte. Text like this in the file would make the collection unreadable at
    // the next start.
    for (const char* bad : {"\xff", "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"}) {
        const MainGameSaveData record{{std::make_shared<CharacterSaveInfo>(CharacterSaveInfo{bad, false, {}})}};
        // The writer refuses by returning no text, where the tree throws, so callers have to test
        // the result before using it.
        EXPECT_FALSE(ToJsonText(record)) << bad;
        EXPECT_THROW((void)ToJson(record).dump(), nlohmann::json::exception) << bad;
    }
}

// The writer keeps each look's text between saves; whatever happens to the record in between,
// its text must be the one written from scratch.
TEST(CollectionText, TheKeptTextIsAlwaysTheTextWrittenAfresh) {
    MainGameSaveData record;
    CollectionTextWriter writer;
    // Uses at(), so a wrong index in a step throws instead of reading past the end. It follows the
    // pointer unchecked and must not be called for a null room.
    auto room = [&](std::size_t i) -> CharacterSaveInfo& { return *record.listCharacterSave.at(i); };
    auto addRoom = [&](std::string id) {
        record.listCharacterSave.push_back(std::make_shared<CharacterSaveInfo>(CharacterSaveInfo{std::move(id), false, {}}));
    };
    struct Step { const char* what; std::function<void()> change; };
    // The steps run in order on one record and build on each other, so adding or moving one shifts
    // the indexes that later steps use.
    const Step steps[] = {
        {"nothing yet", [] {}},
        {"a room", [&] { addRoom("2"); }},
        {"a look", [&] { room(0).listItemCharacterTransfer.push_back(LookOf("body/body_2", true)); }},
        {"a second look", [&] { room(0).listItemCharacterTransfer.push_back(LookOf("body/body_3", true)); }},
        {"a second room", [&] { addRoom("7"); room(1).listItemCharacterTransfer.push_back(LookOf("body/body_7", true)); }},
        {"a gift claimed", [&] { room(0).listItemCharacterTransfer[0]->canClaimData = false; }},
        {"a name changed in place", [&] { room(0).listItemCharacterTransfer[1]->headSkinId = "head/hat_\"1\""; }},
        {"each other field", [&] {
             auto& l = *room(1).listItemCharacterTransfer[0];
             l.accSkinId = "a", l.eyeSkinId = "e", l.mouthSkinId = "m", l.headOnlySkinId = "h";
         }},
        {"a look taken out of the middle", [&] {
             // The remaining look moves from index 1 to 0, so text kept by position alone would
             // now belong to the wrong look.
             auto& looks = room(0).listItemCharacterTransfer;
             looks.erase(looks.begin());
         }},
        {"a look put in front", [&] {
             auto& looks = room(0).listItemCharacterTransfer;
             looks.insert(looks.begin(), LookOf("body/front", false));
         }},
        {"a look replaced by another object", [&] { room(0).listItemCharacterTransfer[1] = LookOf("body/other", true); }},
        {"an empty look", [&] { room(0).listItemCharacterTransfer.push_back(std::make_shared<ItemCharacterData>()); }},
        {"empty entries", [&] {
             // The null look goes in first, while index 0 is still the real room; after the next
             // line room(0) would follow a null pointer.
             room(0).listItemCharacterTransfer.insert(room(0).listItemCharacterTransfer.begin() + 1, nullptr);
             record.listCharacterSave.insert(record.listCharacterSave.begin(), nullptr);
         }},
        {"the empty entries gone", [&] {
             // The order matters here too: the null room has to go before room(0) can be used
             // again.
             record.listCharacterSave.erase(record.listCharacterSave.begin());
             room(0).listItemCharacterTransfer.erase(room(0).listItemCharacterTransfer.begin() + 1);
         }},
        {"a room renamed and made native", [&] { room(1).baseCharacterID = "8\n", room(1).isNative = true; }},
        {"a name that is not UTF-8", [&] { room(1).listItemCharacterTransfer[0]->bodySkinId = "\xff"; }},
        {"that name mended", [&] { room(1).listItemCharacterTransfer[0]->bodySkinId = "body/é"; }},
        {"a room id that is not UTF-8", [&] { room(0).baseCharacterID = "\xc3"; }},
        {"that id mended", [&] { room(0).baseCharacterID = "2"; }},
        {"the first room taken out", [&] { record.listCharacterSave.erase(record.listCharacterSave.begin()); }},
        {"every room gone", [&] { record.listCharacterSave.clear(); }},
        {"a new room after that", [&] { addRoom("2"); room(0).listItemCharacterTransfer.push_back(LookOf("body/body_2", true)); }},
        {"the record swapped for a stored one", [&] { record = ReadCollection(ToJson(record)).record; }},
    };
    for (const auto& step : steps) {
        // The changes go straight to the record and the writer isn't told. A new look can land at
        // the address of one just freed, so the address alone doesn't show that a kept text still
        // holds.
        step.change();
        // In the steps with invalid UTF-8 both sides are empty and count as equal. The mending
        // steps after them show that a refused write leaves no spoiled text behind.
        EXPECT_EQ(writer.Write(record), ToJsonText(record)) << step.what;
        // Nothing has changed since the line before, so this write can draw on kept text
        // throughout, and must still give the full result.
        EXPECT_EQ(writer.Write(record), ToJsonText(record)) << step.what << ", written twice";
    }
}
