// The CSV reader: text to rows with any separator, then rows to typed records (a field of every
// kind the reader fills) as a table and as a key-value list. A cell that does not convert may
// only raise CsvConversionError; nothing else may escape and no row may be empty. The first byte
// chooses the separator and the key-value columns.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/common/CSVParser.h"

using namespace Plumvale;

namespace {

enum class Kind { None = 0, Food = 1, Hat = 2, Both = 3 };
constexpr std::array<EnumName<Kind>, 4> kKindNames{{{"None", Kind::None}, {"Food", Kind::Food}, {"Hat", Kind::Hat}, {"Both", Kind::Both}}};
enum class Tiny : std::uint8_t { Low = 0, High = 255 };
constexpr std::array<EnumName<Tiny>, 2> kTinyNames{{{"Low", Tiny::Low}, {"High", Tiny::High}}};

struct Item {
    std::string itemname;
    int price = 0;
    std::int16_t small = 0;
    std::int64_t big = 0;
    float weight = 0.f;
    double ratio = 0.0;
    bool locked = false;
    Kind kind = Kind::None;
    std::vector<int> tiers;
    std::vector<std::string> tags;
    std::vector<Kind> kinds;
    Tiny tiny = Tiny::Low;

    static const RecordFields<Item>& Fields() {
        static const RecordFields<Item> table = RecordFields<Item>()
                                                    .Add("itemname", &Item::itemname)
                                                    .Add("price", &Item::price)
                                                    .Add("small", &Item::small)
                                                    .Add("big", &Item::big)
                                                    .Add("weight", &Item::weight)
                                                    .Add("ratio", &Item::ratio)
                                                    .Add("locked", &Item::locked)
                                                    .Add("kind", &Item::kind, std::span<const EnumName<Kind>>(kKindNames))
                                                    .Add("tiers", &Item::tiers)
                                                    .Add("tags", &Item::tags)
                                                    .Add("kinds", &Item::kinds, std::span<const EnumName<Kind>>(kKindNames))
                                                    .Add("tiny", &Item::tiny, std::span<const EnumName<Tiny>>(kTinyNames));
        return table;
    }
};

constexpr std::array<char, 4> kSeparators{',', ';', '\t', '|'};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Platform::Engine engine(Fuzz::MemoryOnly());  // the key-value reader logs missing fields
    const char separator = kSeparators[data[0] % kSeparators.size()];
    const std::size_t idColumn = ((data[0] >> 2) & 3u) % 3;
    const std::size_t valueColumn = ((data[0] >> 4) & 3u) % 3;
    const auto text = Fuzz::Text(data + 1, size - 1);

    const auto rows = CSVParser::ParseCSV(text, separator);
    for (const auto& row : rows) FUZZ_CHECK(!row.empty());
    try {
        const auto items = CSVParser::Deserialize<Item>(rows);
        FUZZ_CHECK(items.size() == (rows.empty() ? 0 : rows.size() - 1));
    } catch (const CsvConversionError&) {
    }
    try {
        (void)CSVParser::DeserializeIdValue<Item>(rows, idColumn, valueColumn);
    } catch (const CsvConversionError&) {
    }
    return 0;
}
