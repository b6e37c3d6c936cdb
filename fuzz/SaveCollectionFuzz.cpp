// The stored collection "SaveMainGameData", read as GameManager reads it: the nesting bound, the
// parse, then ReadCollection. Whatever it keeps is sound: written back and read again it loses
// nothing more and reads the same.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "game/data/SaveRecords.h"
#include "platform/engine/Limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = Fuzz::Text(data, size);
    if (!Platform::JsonNestingWithin(text)) return 0;
    const auto stored = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (stored.is_discarded()) return 0;

    const auto read = Plumvale::ReadCollection(stored);
    FUZZ_CHECK((read.skipped == 0) == read.firstProblem.empty());
    for (const auto& room : read.record.listCharacterSave) {
        FUZZ_CHECK(room != nullptr);
        FUZZ_CHECK(!room->isNative);
        for (const auto& look : room->listItemCharacterTransfer) FUZZ_CHECK(look != nullptr);
    }

    const auto written = Plumvale::ToJson(read.record);
    const auto dumped = written.dump();
    FUZZ_CHECK(Platform::JsonNestingWithin(dumped));
    const auto again = Plumvale::ReadCollection(nlohmann::json::parse(dumped));
    FUZZ_CHECK(again.skipped == 0);
    FUZZ_CHECK(Plumvale::ToJson(again.record) == written);

    // A record variable's authored value goes through the same reader; a damaged one is refused
    // with the reason (the asset loader reports it), never half read.
    try {
        const auto viaVariable = stored.get<std::shared_ptr<Plumvale::MainGameSaveData>>();
        FUZZ_CHECK(stored.is_null() == (viaVariable == nullptr));
        FUZZ_CHECK(stored.is_null() || read.skipped == 0);
    } catch (const std::invalid_argument&) {
        FUZZ_CHECK(read.skipped > 0);
    }
    return 0;
}
