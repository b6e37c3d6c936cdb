// The nesting bound run before stored or outside JSON is parsed. On any text it must not fail;
// on text that parses it must agree with the parser's own count of levels (brackets inside
// strings, escaped quotes included, never count). The first byte chooses the bound.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/engine/Limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int bound = data[0] % 80;
    const auto text = Fuzz::Text(data + 1, size - 1);
    const bool within = Platform::JsonNestingWithin(text, bound);
    FUZZ_CHECK(Platform::JsonNestingWithin(text, bound + 1) || !within);

    if (!nlohmann::json::accept(text)) return 0;
    int deepest = 0;
    using Event = nlohmann::json::parse_event_t;
    const auto count = [&](int depth, Event event, nlohmann::json&) {
        if (event == Event::object_start || event == Event::array_start) deepest = std::max(deepest, depth + 1);
        return false;  // keep nothing: only the count matters
    };
    (void)nlohmann::json::parse(text, count, /*allow_exceptions=*/false);
    // The bound never lets through what nests too deep. It may refuse more only where the parser
    // stops early: the parser ends a text at a NUL byte, the bound reads on past it.
    if (within) FUZZ_CHECK(deepest <= bound);
    if (text.find('\0') == std::string_view::npos) FUZZ_CHECK(within == (deepest <= bound));
    return 0;
}
