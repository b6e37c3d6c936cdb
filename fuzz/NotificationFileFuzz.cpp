// "notifications.bin": whatever the bytes, Decode answers records or a reason, never crashes;
// records it accepts write back to bytes that decode to the same records.
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/os/NotificationFileStore.h"

using namespace Platform::Os;

namespace {

// Compares getter by getter rather than whole records, so an abort names the one value that did
// not survive the round trip.
void ExpectSame(const NotificationRecord& a, const NotificationRecord& b) {
    FUZZ_CHECK(a.Id() == b.Id());
    FUZZ_CHECK(a.Title() == b.Title());
    FUZZ_CHECK(a.Body() == b.Body());
    FUZZ_CHECK(a.Group() == b.Group());
    FUZZ_CHECK(a.Data() == b.Data());
    FUZZ_CHECK(a.BadgeNumber() == b.BadgeNumber());
    FUZZ_CHECK(a.DeliveryTime() == b.DeliveryTime());
}

}  // namespace

// There is no early return for size 0: an empty file is a case Decode must answer too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Platform::Engine engine(Fuzz::MemoryOnly());
    NotificationPlatform platform;
    std::string problem;
    const auto records = NotificationFileStore::Decode(Fuzz::Text(data, size), platform, &problem);
    if (!records) {
        FUZZ_CHECK(!problem.empty());
        return 0;
    }
    std::vector<QueuedNotificationPtr> entries;
    // Encode takes queue entries, not bare records, so each record is wrapped in one; only
    // Notification is set, and the entry's other members keep their defaults.
    for (const auto& record : *records) {
        FUZZ_CHECK(record != nullptr);
        auto entry = std::make_shared<QueuedNotification>();
        entry->Notification = record;
        entries.push_back(entry);
    }
    const auto again = NotificationFileStore::Decode(NotificationFileStore::Encode(entries), platform, &problem);
    FUZZ_CHECK(again.has_value());
    // Must come before the loop, which counts by the first list: extra records in the second would
    // go unnoticed, and missing ones would make at(i) throw instead of naming a broken property.
    FUZZ_CHECK(again->size() == records->size());
    for (std::size_t i = 0; i < records->size(); ++i) ExpectSame(*records->at(i), *again->at(i));
    return 0;
}
