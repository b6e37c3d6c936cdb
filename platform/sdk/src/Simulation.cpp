#include "Simulation.h"

#include "platform/engine/Engine.h"

namespace Platform::Sdk::detail {

namespace {

Routine PostLater(double realSeconds, std::function<void()> action) {
    co_await WaitForSecondsRealtime(realSeconds);
    MainThread::Post(std::move(action));
}

void LogWrongType(std::string_view sdk, const char* key, const char* kind) {
    Debug::LogError(std::string(sdk) + ": " + key + " in the SDK file must be " + kind);
}

const nlohmann::json* Member(const nlohmann::json& section, const char* key) {
    const auto it = section.find(key);
    if (it == section.end() || it->is_null()) return nullptr;
    return &*it;
}

}  // namespace

void Deliver(double realSeconds, std::function<void()> action) {
    if (realSeconds <= 0.0) {
        MainThread::Post(std::move(action));
        return;
    }
    Engine::Current().RunDetached(PostLater(realSeconds, std::move(action)));
}

void Read(const nlohmann::json& section, std::string_view sdk, const char* key, bool& out) {
    if (const auto* v = Member(section, key)) {
        if (v->is_boolean()) out = v->get<bool>();
        else LogWrongType(sdk, key, "true or false");
    }
}

void Read(const nlohmann::json& section, std::string_view sdk, const char* key, double& out) {
    if (const auto* v = Member(section, key)) {
        if (v->is_number()) out = v->get<double>();
        else LogWrongType(sdk, key, "a number");
    }
}

void Read(const nlohmann::json& section, std::string_view sdk, const char* key, int& out) {
    if (const auto* v = Member(section, key)) {
        if (v->is_number_integer()) out = v->get<int>();
        else LogWrongType(sdk, key, "a whole number");
    }
}

void Read(const nlohmann::json& section, std::string_view sdk, const char* key, std::string& out) {
    if (const auto* v = Member(section, key)) {
        if (v->is_string()) out = v->get<std::string>();
        else LogWrongType(sdk, key, "a text");
    }
}

void Read(const nlohmann::json& section, std::string_view sdk, const char* key, std::vector<std::string>& out) {
    if (const auto* v = Member(section, key)) {
        bool ok = v->is_array();
        if (ok) {
            for (const auto& item : *v) ok = ok && item.is_string();
        }
        if (!ok) {
            LogWrongType(sdk, key, "an array of texts");
            return;
        }
        out = v->get<std::vector<std::string>>();
    }
}

void LogBadValue(std::string_view sdk, const char* key, std::string_view value) {
    Debug::LogError(std::string(sdk) + ": " + key + " in the SDK file has no value \"" + std::string(value) + "\"");
}

std::string JsonToText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

}  // namespace Platform::Sdk::detail
