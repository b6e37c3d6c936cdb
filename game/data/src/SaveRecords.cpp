/*
 * Turns the monster collection into its stored form and back, and reads the small feature and
 * ad-error records. Reading goes from record to room to look; a bad entry throws, is caught for
 * that entry alone and is counted by Note, so its sound neighbours survive. Writing has two forms
 * that must agree: a JSON tree, and text joined from AppendRoomHead and AppendLook, made afresh or
 * kept between saves. Both leave out null rooms and looks. A new room or look field therefore
 * belongs in the reader, both writers and the comparison behind the kept text.
 */
#include "game/data/SaveRecords.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "JsonRead.h"
#include "platform/engine/JsonText.h"

namespace Plumvale {

namespace {

// Checked by hand because a plain cast would accept any number. OptEnum turns the empty result
// into an exception, so a stored 1 is refused.
std::optional<UnlockFeatureMode> UnlockFeatureModeFromInt(int value) {
    if (value == 0) return UnlockFeatureMode::PartyMonster;
    return std::nullopt;
}

// OptEnum also passes the field's present number through here when the key is missing, so each
// enumerator needs its case.
std::optional<ErrorAdsType> ErrorAdsTypeFromInt(int value) {
    switch (value) {
        case 0: return ErrorAdsType::Interstitial;
        case 1: return ErrorAdsType::RewardedVideo;
        default: return std::nullopt;
    }
}

// Each inner pair starts with a string, which makes the library build an object and not an array.
nlohmann::json LookToJson(const ItemCharacterData& look) {
    return nlohmann::json{{"bodySkinId", look.bodySkinId},     {"eyeSkinId", look.eyeSkinId},
                          {"mouthSkinId", look.mouthSkinId},   {"headSkinId", look.headSkinId},
                          {"accSkinId", look.accSkinId},       {"headOnlySkinId", look.headOnlySkinId},
                          {"canClaimData", look.canClaimData}};
}

// A missing key keeps the default, so a look stored without "canClaimData" reads as a gift still
// waiting. A null there throws, while a null name just reads as empty.
std::shared_ptr<ItemCharacterData> ReadLook(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("a look is not an object");
    auto look = std::make_shared<ItemCharacterData>();
    detail::Opt(j, "bodySkinId", look->bodySkinId);
    detail::Opt(j, "eyeSkinId", look->eyeSkinId);
    detail::Opt(j, "mouthSkinId", look->mouthSkinId);
    detail::Opt(j, "headSkinId", look->headSkinId);
    detail::Opt(j, "accSkinId", look->accSkinId);
    detail::Opt(j, "headOnlySkinId", look->headOnlySkinId);
    detail::Opt(j, "canClaimData", look->canClaimData);
    return look;
}

// The text is taken only while the count is still 0, so it must be tested before the increment.
// Later problems add to the count alone.
void Note(CollectionReadResult& result, const std::string& problem) {
    if (result.skipped == 0) result.firstProblem = problem;
    ++result.skipped;
}

// A room whose own fields are unreadable is left out whole; a bad look only costs that look.
std::shared_ptr<CharacterSaveInfo> ReadRoom(const nlohmann::json& j, std::size_t index, CollectionReadResult& result) {
    const std::string where = "room " + std::to_string(index);
    try {
        if (!j.is_object()) throw std::invalid_argument("it is not an object");
        auto room = std::make_shared<CharacterSaveInfo>();
        detail::Opt(j, "baseCharacterID", room->baseCharacterID);
        detail::Opt(j, "isNative", room->isNative);
        const auto it = j.find("listItemCharacterTransfer");
        // A room without looks is still a sound room and counts as nothing skipped.
        if (it == j.end() || it->is_null()) return room;
        if (!it->is_array()) throw std::invalid_argument("\"listItemCharacterTransfer\" is not an array");
        for (std::size_t i = 0; i < it->size(); ++i) {
            // Caught inside the loop so that the next look is still read: with three looks and the
            // middle one bad, two are kept and the count rises by 1. The catch also takes the
            // library's own exceptions, such as a number where a name belongs.
            try {
                room->listItemCharacterTransfer.push_back(ReadLook((*it)[i]));
            } catch (const std::exception& e) {
                Note(result, where + ", look " + std::to_string(i) + ": " + e.what());
            }
        }
        return room;
    } catch (const std::exception& e) {
        Note(result, where + ": " + e.what());
        return nullptr;
    }
}

}  // namespace

namespace {

// A room's text up to its first look: {"baseCharacterID":...,"listItemCharacterTransfer":[
bool AppendRoomHead(std::string& out, const CharacterSaveInfo& room) {
    // Keys in the order the tree's writer sorts them.
    out += R"({"baseCharacterID":)";
    const bool ok = Platform::AppendJsonString(out, room.baseCharacterID);
    out += room.isNative ? R"(,"isNative":true)" : R"(,"isNative":false)";
    out += R"(,"listItemCharacterTransfer":[)";
    return ok;
}

// Keys must stay in byte order to match the tree's text: "headOnlySkinId" comes before
// "headSkinId" because 'O' sorts before 'S'.
bool AppendLook(std::string& out, const ItemCharacterData& look) {
    bool ok = true;
    const auto field = [&](const char* name, const std::string& value) {
        out += name;
        // The append stands before the && so that it runs even after an earlier name has failed.
        ok = Platform::AppendJsonString(out, value) && ok;
    };
    field(R"({"accSkinId":)", look.accSkinId);
    field(R"(,"bodySkinId":)", look.bodySkinId);
    out += look.canClaimData ? R"(,"canClaimData":true)" : R"(,"canClaimData":false)";
    field(R"(,"eyeSkinId":)", look.eyeSkinId);
    field(R"(,"headOnlySkinId":)", look.headOnlySkinId);
    field(R"(,"headSkinId":)", look.headSkinId);
    field(R"(,"mouthSkinId":)", look.mouthSkinId);
    out += '}';
    return ok;
}

constexpr std::string_view kRecordHead = R"({"listCharacterSave":[)";
// Closes a list and the object around it, so it ends both a room and the whole record.
constexpr std::string_view kListEnd = "]}";

// Compares contents, not pointers, because a claimed gift changes a look in place. A field missing
// here would let a save repeat old text.
bool SameFields(const ItemCharacterData& a, const ItemCharacterData& b) {
    return a.canClaimData == b.canClaimData && a.bodySkinId == b.bodySkinId && a.eyeSkinId == b.eyeSkinId &&
           a.mouthSkinId == b.mouthSkinId && a.headSkinId == b.headSkinId && a.accSkinId == b.accSkinId &&
           a.headOnlySkinId == b.headOnlySkinId;
}

}  // namespace

std::optional<std::string> ToJsonText(const MainGameSaveData& record) {
    std::string out;
    out.reserve(64 + record.listCharacterSave.size() * 96);
    bool ok = true;
    out += kRecordHead;
    bool firstRoom = true;
    for (const auto& room : record.listCharacterSave) {
        // The comma waits until a room is known to be written, so a null first entry leaves no
        // stray comma.
        if (!room) continue;
        if (!firstRoom) out += ',';
        firstRoom = false;
        ok = AppendRoomHead(out, *room) && ok;
        bool firstLook = true;
        for (const auto& look : room->listItemCharacterTransfer) {
            if (!look) continue;
            if (!firstLook) out += ',';
            firstLook = false;
            ok = AppendLook(out, *look) && ok;
        }
        out += kListEnd;
    }
    out += kListEnd;
    if (!ok) return std::nullopt;
    return out;
}

// Works in two passes: the first refreshes kept pieces and adds up their size, the second joins
// them. Pieces are matched by place, so removing a room from the middle makes later ones compare
// unequal and be written again, which costs time but not correctness.
std::optional<std::string> CollectionTextWriter::Write(const MainGameSaveData& record) {
    const auto& rooms = record.listCharacterSave;
    rooms_.resize(rooms.size());
    bool ok = true;
    // An upper bound: one comma is allowed for each room and, below, for each look, though the
    // first of a list has none.
    std::size_t size = kRecordHead.size() + kListEnd.size() + rooms.size();
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        if (!rooms[r]) continue;
        const CharacterSaveInfo& room = *rooms[r];
        KeptRoom& kept = rooms_[r];
        // Only the head depends on these two fields, so a change here leaves the kept look texts
        // usable.
        if (!kept.written || kept.baseCharacterID != room.baseCharacterID || kept.isNative != room.isNative) {
            kept.head.clear();
            kept.written = AppendRoomHead(kept.head, room);
            kept.baseCharacterID = room.baseCharacterID;
            kept.isNative = room.isNative;
        }
        ok = kept.written && ok;
        size += kept.head.size() + kListEnd.size();
        const auto& looks = room.listItemCharacterTransfer;
        kept.looks.resize(looks.size());
        for (std::size_t l = 0; l < looks.size(); ++l) {
            if (!looks[l]) continue;
            KeptLook& k = kept.looks[l];
            if (!k.written || !SameFields(k.fields, *looks[l])) {
                k.text.clear();
                // A failed look stays unwritten and is tried again at the next save, even if its
                // fields are the same.
                k.written = AppendLook(k.text, *looks[l]);
                k.fields = *looks[l];
            }
            ok = k.written && ok;
            size += k.text.size() + 1;
        }
    }
    // Checked after the whole pass, so the sound pieces are already kept for the next call.
    if (!ok) return std::nullopt;
    std::string out;
    out.reserve(size);
    out += kRecordHead;
    bool firstRoom = true;
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        if (!rooms[r]) continue;
        if (!firstRoom) out += ',';
        firstRoom = false;
        const KeptRoom& kept = rooms_[r];
        out += kept.head;
        bool firstLook = true;
        const auto& looks = rooms[r]->listItemCharacterTransfer;
        for (std::size_t l = 0; l < looks.size(); ++l) {
            if (!looks[l]) continue;
            if (!firstLook) out += ',';
            firstLook = false;
            out += kept.looks[l].text;
        }
        out += kListEnd;
    }
    out += kListEnd;
    return out;
}

// Names are not checked here; one that is not valid UTF-8 fails only when the tree is turned into
// text.
nlohmann::json ToJson(const MainGameSaveData& record) {
    auto rooms = nlohmann::json::array();
    for (const auto& room : record.listCharacterSave) {
        if (!room) continue;
        auto looks = nlohmann::json::array();
        for (const auto& look : room->listItemCharacterTransfer) {
            if (look) looks.push_back(LookToJson(*look));
        }
        rooms.push_back(nlohmann::json{{"baseCharacterID", room->baseCharacterID},
                                       {"isNative", room->isNative},
                                       {"listItemCharacterTransfer", std::move(looks)}});
    }
    return nlohmann::json{{"listCharacterSave", std::move(rooms)}};
}

// Does not throw for badly shaped data; the caller learns of it from the count. An object without
// the list gives an empty record with 0 skipped.
CollectionReadResult ReadCollection(const nlohmann::json& data) {
    CollectionReadResult result;
    if (!data.is_object()) {
        Note(result, "the record is not an object");
        return result;
    }
    const auto it = data.find("listCharacterSave");
    if (it == data.end() || it->is_null()) return result;
    if (!it->is_array()) {
        Note(result, "\"listCharacterSave\" is not an array");
        return result;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        // The index is the stored position, counted before anything is left out, so a message
        // points at the entry in the stored data.
        if (auto room = ReadRoom((*it)[i], i, result)) result.record.listCharacterSave.push_back(std::move(room));
    }
    return result;
}

void from_json(const nlohmann::json& j, UnlockFeatureData& out) {
    if (!j.is_object()) throw std::invalid_argument("a feature entry is not an object");
    detail::OptEnum(j, "currentMode", out.currentMode, &UnlockFeatureModeFromInt);
    detail::Opt(j, "nameOfFeature", out.nameOfFeature);
}

// Stricter than the collection: one bad entry throws for the whole list. The list is built before
// it is assigned, so the old one stays in place then; a missing key keeps it too.
void from_json(const nlohmann::json& j, UnlockFeature& out) {
    if (!j.is_object()) throw std::invalid_argument("the record is not an object");
    if (const auto* list = detail::OptArray(j, "listUnlockFeature")) {
        out.listUnlockFeature = list->get<std::vector<UnlockFeatureData>>();
    }
}

// Fields are set in turn, so a throw at a later key leaves the earlier ones already changed.
void from_json(const nlohmann::json& j, IronSourceErrorCodeData& out) {
    if (!j.is_object()) throw std::invalid_argument("the record is not an object");
    detail::OptEnum(j, "type", out.type, &ErrorAdsTypeFromInt);
    detail::Opt(j, "errorCode", out.errorCode);
    detail::Opt(j, "errorDescription", out.errorDescription);
}

}  // namespace Plumvale

void nlohmann::adl_serializer<std::shared_ptr<Plumvale::MainGameSaveData>>::from_json(
    const nlohmann::json& j, std::shared_ptr<Plumvale::MainGameSaveData>& out) {
    // An empty pointer means no record, which differs from an empty collection: an object without
    // rooms still gives a record.
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    auto read = Plumvale::ReadCollection(j);
    if (read.skipped > 0) throw std::invalid_argument(read.firstProblem);
    out = std::make_shared<Plumvale::MainGameSaveData>(std::move(read.record));
}
