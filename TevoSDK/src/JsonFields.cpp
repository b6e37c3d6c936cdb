/*
 * Reads typed members of one JSON object into variables that already hold their defaults. The
 * readers get the value through Member, check its type and assign it, or report through Wrong and
 * leave the target alone. The text of the current default is built before the lookup where the log
 * line has to quote it.
 */
#include "JsonFields.h"

#include <limits>

#include "TevoSDK/TevoLogger.h"

namespace Tevo::detail {

const nlohmann::json* JsonFields::Member(const char* key, std::string_view used) const {
    const auto it = object_.find(key);
    if (it == object_.end()) {
        TevoLogger::LogError(context_ + ": " + key + " is missing; using " + std::string(used));
        return nullptr;
    }
    // Points into the object the reader was built on, so it is valid only while that object lives
    // unchanged.
    return &*it;
}

void JsonFields::Wrong(const char* key, std::string_view kind, std::string_view used) const {
    TevoLogger::LogError(context_ + ": " + key + " must be " + std::string(kind) + "; using " + std::string(used));
}

void JsonFields::Unknown(const char* key, std::string_view name, std::string_view used) const {
    TevoLogger::LogError(context_ + ": " + key + " has no value \"" + std::string(name) + "\"; using " + std::string(used));
}

void JsonFields::Bool(const char* key, bool& out) const {
    const char* used = out ? "true" : "false";
    const nlohmann::json* v = Member(key, used);
    if (!v) return;
    if (v->is_boolean()) out = v->get<bool>();
    else Wrong(key, "true or false", used);
}

void JsonFields::Int(const char* key, int& out) const {
    const std::string used = std::to_string(out);
    const nlohmann::json* v = Member(key, used);
    if (!v) return;
    // A number written as 2.0 is a float to the parser and is refused although it is whole. The
    // range is tested before narrowing, so 3000000000 keeps the default instead of being cut to 32
    // bits.
    if (v->is_number_integer() && v->get<long long>() >= std::numeric_limits<int>::min() &&
        v->get<long long>() <= std::numeric_limits<int>::max()) {
        out = v->get<int>();
    } else {
        Wrong(key, "a whole number", used);
    }
}

void JsonFields::UInt(const char* key, unsigned& out) const {
    const std::string used = std::to_string(out);
    const nlohmann::json* v = Member(key, used);
    if (!v) return;
    // The parser stores whole numbers without a minus sign as unsigned, so -1 already fails the
    // first test.
    if (v->is_number_unsigned() && v->get<unsigned long long>() <= std::numeric_limits<unsigned>::max()) {
        out = v->get<unsigned>();
    } else {
        Wrong(key, "a whole number from 0", used);
    }
}

void JsonFields::Text(const char* key, std::string& out) const {
    const std::string used = "\"" + out + "\"";
    const nlohmann::json* v = Member(key, used);
    if (!v) return;
    if (v->is_string()) out = v->get<std::string>();
    else Wrong(key, "a text", used);
}

void JsonFields::OptionalText(const char* key, std::string& out) const {
    const std::string used = out.empty() ? "none" : "\"" + out + "\"";
    const nlohmann::json* v = Member(key, used);
    if (!v) return;
    // An explicit null clears the default, whereas a missing member keeps it.
    if (v->is_null()) out.clear();
    else if (v->is_string()) out = v->get<std::string>();
    else Wrong(key, "a text or null", used);
}

void JsonFields::TextList(const char* key, std::vector<std::string>& out) const {
    const nlohmann::json* v = Member(key, "none");
    if (!v) return;
    if (v->is_null()) {
        out.clear();
        return;
    }
    bool ok = v->is_array();
    if (ok) {
        // One element that is not a text rejects the whole list; without this check the conversion
        // below would throw on it.
        for (const auto& item : *v) ok = ok && item.is_string();
    }
    if (ok) out = v->get<std::vector<std::string>>();
    else Wrong(key, "an array of texts or null", "none");
}

}  // namespace Tevo::detail
