#pragma once
// Typed reads of the settings assets' JSON. A missing member, a wrong type or an unknown enum name
// logs one error line naming the asset, the member and the value used instead, and leaves the
// target at that value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tevo::detail {

class JsonFields {
public:
    // `context` starts every line, such as "TevoSdkSettings" or "TevoSdkSettings: ADMOB_AD_UNIT[2]".
    JsonFields(const nlohmann::json& object, std::string context) : object_(object), context_(std::move(context)) {}

    void Bool(const char* key, bool& out) const;
    void Int(const char* key, int& out) const;
    void UInt(const char* key, unsigned& out) const;
    void Text(const char* key, std::string& out) const;
    // null and the empty text both mean none.
    void OptionalText(const char* key, std::string& out) const;
    // null and [] both mean none.
    void TextList(const char* key, std::vector<std::string>& out) const;
    template <class E, class Parse, class Name>
    void Enum(const char* key, E& out, Parse parse, Name name) const {
        const nlohmann::json* v = Member(key, name(out));
        if (!v) return;
        if (!v->is_string()) return Wrong(key, "an enum name", name(out));
        if (auto value = parse(v->get<std::string>())) {
            out = *value;
        } else {
            Unknown(key, v->get<std::string>(), name(out));
        }
    }
    // The member when present (null included); logs the missing line otherwise.
    const nlohmann::json* Member(const char* key, std::string_view used) const;
    void Wrong(const char* key, std::string_view kind, std::string_view used) const;
    void Unknown(const char* key, std::string_view name, std::string_view used) const;

private:
    const nlohmann::json& object_;
    std::string context_;
};

}  // namespace Tevo::detail
