/*
 * Answers HTTP requests from prepared data. Start picks the answer for the exact URL, copies it
 * into an exchange and returns that; the caller then polls the exchange until Poll returns true
 * with the result filled in. The first Start also reads the "http" section, so the file's answers
 * are in place before the lookup. Reachability is tested at the start and again once the answer
 * falls due.
 */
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

// Collects six bits per character and emits a byte whenever eight are there: "QUI=" carries 16, 20
// and 8, which give the bytes 65 and 66, and the two bits left over are dropped. After the first
// "=" only white space or more "=" may follow.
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
        // char may be signed; without the cast a byte above 127 could index before the table.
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

SimulatedAnswer ReadAnswer(const Sdk::SdkSection& entry) {
    SimulatedAnswer answer;
    entry.Integer("status", answer.status, 100L, 599L);
    entry.Text("body", answer.body);
    std::string base64;
    // Read after "body", so with both given the decoded bytes win; text that does not decode
    // leaves "body" as it was.
    if (entry.Text("base64", base64) && entry.Has("base64")) {
        if (auto bytes = DecodeBase64(base64)) answer.body = std::move(*bytes);
        else entry.Reject("base64", "must be base64 text");
    }
    entry.Seconds("delay", answer.delaySeconds);
    entry.Bool("never", answer.never);
    entry.RejectUnknown({"status", "body", "base64", "delay", "never"});
    return answer;
}

bool Offline() { return Application::internetReachability() == NetworkReachability::NotReachable; }

class SimulatedExchange : public HttpExchange {
public:
    SimulatedExchange(std::optional<SimulatedAnswer> answer, double startedAt)
        : answer_(std::move(answer)), readyAt_(startedAt + (answer_ ? answer_->delaySeconds : 0.0)) {}

    bool Poll(HttpAnswer& out) override {
        // Tested first, so such an exchange stays pending even if the network goes away later.
        if (answer_ && answer_->never) return false;
        if (Time::realtimeSinceStartup() < readyAt_) return false;
        if (Offline()) {
            out = {HttpResult::ConnectionError, 0, {}, "Cannot connect to destination host"};
        } else if (!answer_) {
            out = detail::FromStatus(404, {});
        } else if (answer_->body.size() > kMaxBodyBytes) {
            // The whole answer is known here, as its Content-Length would be: refused unread.
            const auto length = static_cast<long long>(answer_->body.size());
            out = {HttpResult::TooLarge, answer_->status, {}, AnnouncedTooLargeError(length)};
        } else {
            out = detail::FromStatus(answer_->status, answer_->body);
        }
        return true;
    }

private:
    // Declared before readyAt_, whose initializer reads the delay out of it.
    std::optional<SimulatedAnswer> answer_;
    double readyAt_;
};

}  // namespace

void SimulatedHttpTransport::LoadSection() {
    // Set before the early return, so a missing section is looked for just once.
    loaded_ = true;
    const auto section = Sdk::SdkConfig::Get().Reader("http", kSdk);
    if (!section) return;
    for (const auto& [url, value] : section->json().items()) {
        if (const auto entry = section->Object(url)) fileAnswers_[url] = ReadAnswer(*entry);
    }
}

std::unique_ptr<HttpExchange> SimulatedHttpTransport::Start(const std::string& url, double timeoutSeconds) {
    if (!loaded_) LoadSection();
    Sdk::Recorder::Get().Add("http", "request", url, {{"timeout", timeoutSeconds}});
    std::optional<SimulatedAnswer> answer;
    // An entry in answers wins over the file's. The exchange gets a copy, so later changes to
    // either map do not reach a request under way.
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
