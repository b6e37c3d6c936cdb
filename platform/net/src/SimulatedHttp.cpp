#include "platform/net/SimulatedHttp.h"

#include <array>
#include <optional>

#include "Answers.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"

namespace Platform::Net {

namespace {

constexpr const char* kSdk = "HTTP";

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::array<int, 256> value{};
    value.fill(-1);
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) value[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int v = value[static_cast<unsigned char>(c)];
        if (v < 0 || padding) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xffu));
        }
    }
    return out;
}

void LogBad(const std::string& url, const char* key, const char* kind) {
    Debug::LogError(std::string(kSdk) + ": " + key + " of " + url + " in the SDK file must be " + kind);
}

SimulatedAnswer ReadAnswer(const std::string& url, const nlohmann::json& entry) {
    SimulatedAnswer answer;
    if (const auto it = entry.find("status"); it != entry.end() && !it->is_null()) {
        if (it->is_number_integer()) answer.status = it->get<long>();
        else LogBad(url, "status", "a whole number");
    }
    if (const auto it = entry.find("body"); it != entry.end() && !it->is_null()) {
        if (it->is_string()) answer.body = it->get<std::string>();
        else LogBad(url, "body", "a text");
    }
    if (const auto it = entry.find("base64"); it != entry.end() && !it->is_null()) {
        std::optional<std::string> bytes;
        if (it->is_string()) bytes = DecodeBase64(it->get_ref<const std::string&>());
        if (bytes) answer.body = std::move(*bytes);
        else LogBad(url, "base64", "base64 text");
    }
    if (const auto it = entry.find("delay"); it != entry.end() && !it->is_null()) {
        if (it->is_number() && it->get<double>() >= 0.0) answer.delaySeconds = it->get<double>();
        else LogBad(url, "delay", "a number of seconds");
    }
    if (const auto it = entry.find("never"); it != entry.end() && !it->is_null()) {
        if (it->is_boolean()) answer.never = it->get<bool>();
        else LogBad(url, "never", "true or false");
    }
    return answer;
}

bool Offline() { return Application::internetReachability() == NetworkReachability::NotReachable; }

class SimulatedExchange : public HttpExchange {
public:
    SimulatedExchange(std::optional<SimulatedAnswer> answer, double startedAt)
        : answer_(std::move(answer)), readyAt_(startedAt + (answer_ ? answer_->delaySeconds : 0.0)) {}

    bool Poll(HttpAnswer& out) override {
        if (answer_ && answer_->never) return false;
        if (Time::realtimeSinceStartup() < readyAt_) return false;
        if (Offline()) {
            out = {HttpResult::ConnectionError, 0, {}, "Cannot connect to destination host"};
        } else if (!answer_) {
            out = detail::FromStatus(404, {});
        } else {
            out = detail::FromStatus(answer_->status, answer_->body);
        }
        return true;
    }

private:
    std::optional<SimulatedAnswer> answer_;
    double readyAt_;
};

}  // namespace

void SimulatedHttpTransport::LoadSection() {
    loaded_ = true;
    const nlohmann::json* section = Sdk::SdkConfig::Get().Section("http");
    if (!section) return;
    for (const auto& [url, entry] : section->items()) {
        if (!entry.is_object()) {
            Debug::LogError(std::string(kSdk) + ": the answer for " + url + " in the SDK file must be an object");
            continue;
        }
        fileAnswers_[url] = ReadAnswer(url, entry);
    }
}

std::unique_ptr<HttpExchange> SimulatedHttpTransport::Start(const std::string& url, double timeoutSeconds) {
    if (!loaded_) LoadSection();
    Sdk::Recorder::Get().Add("http", "request", url, {{"timeout", timeoutSeconds}});
    std::optional<SimulatedAnswer> answer;
    if (const auto it = answers.find(url); it != answers.end()) {
        answer = it->second;
    } else if (const auto file = fileAnswers_.find(url); file != fileAnswers_.end()) {
        answer = file->second;
    }
    // Without a network the failure comes at once, as a real connection attempt would.
    if (Offline()) answer.reset();
    return std::make_unique<SimulatedExchange>(std::move(answer), Time::realtimeSinceStartup());
}

}  // namespace Platform::Net
