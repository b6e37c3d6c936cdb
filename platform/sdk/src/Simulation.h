#pragma once
// Shared plumbing of the simulated SDKs: delayed delivery on the main thread and typed reads of
// their JSON sections that log one line for a wrong type and keep the default.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform::Sdk::detail {

// Runs `action` from the main-thread queue once `realSeconds` of real time have passed
// (at the next queue stage when 0 or less). Never blocks and never uses a thread.
void Deliver(double realSeconds, std::function<void()> action);

// Each reader leaves `out` unchanged when the member is absent or null; a member of the wrong
// type logs "<sdk>: <key> in the SDK file must be <kind>" and is ignored.
void Read(const nlohmann::json& section, std::string_view sdk, const char* key, bool& out);
void Read(const nlohmann::json& section, std::string_view sdk, const char* key, double& out);
void Read(const nlohmann::json& section, std::string_view sdk, const char* key, int& out);
void Read(const nlohmann::json& section, std::string_view sdk, const char* key, std::string& out);
void Read(const nlohmann::json& section, std::string_view sdk, const char* key, std::vector<std::string>& out);
void LogBadValue(std::string_view sdk, const char* key, std::string_view value);
// Enum members are written by name; `parse` answers nullopt for an unknown name.
template <class E, class Parse>
void ReadEnum(const nlohmann::json& section, std::string_view sdk, const char* key, E& out, Parse parse) {
    if (!section.contains(key) || section.at(key).is_null()) return;
    std::string name;
    Read(section, sdk, key, name);
    if (!section.at(key).is_string()) return;
    if (auto value = parse(name)) {
        out = *value;
    } else {
        LogBadValue(sdk, key, name);
    }
}

// A JSON value as the text a remote value or a data blob would carry: texts as they are,
// numbers and truth values as JSON writes them, objects and arrays compact.
std::string JsonToText(const nlohmann::json& value);

}  // namespace Platform::Sdk::detail
