// The quick JSON reader against the library's: on any text, the same tree (kinds of number
// included) or the same refusal.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/assets/JsonRead.h"

namespace {

// Strict: the library's own == takes 1 and 1u for the same value, and two discarded values for
// different ones.
bool SameTree(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !SameTree(*ia, *ib)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!SameTree(a[i], b[i])) return false;
        }
        return true;
    }
    return a.is_discarded() || a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = Fuzz::Text(data, size);
    FUZZ_CHECK(SameTree(Platform::ParseJsonText(text), nlohmann::json::parse(text, nullptr, false)));
    return 0;
}
