/*
 * Runs a web request from address check to final answer, and decides which links may be fetched or
 * opened. A request checks its address, then starts an exchange on the current engine's transport.
 * Each IsDone call polls that exchange and compares the deadline, so a request moves on only while
 * someone asks. Refusals, answers and time-outs all pass through Finish, which settles the result.
 */
#include "platform/net/Http.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/net/SimulatedHttp.h"

namespace Platform::Net {

namespace {

struct HttpState {
    // Exists even while another transport is set, so SimulatedHttp can always return a reference.
    std::shared_ptr<SimulatedHttpTransport> simulated = std::make_shared<SimulatedHttpTransport>();
    std::shared_ptr<HttpTransport> transport;  // empty: the simulated one
};

HttpState& State() { return Engine::Current().Static<HttpState>(); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // The casts matter: tolower on a negative char is undefined behaviour.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// No spaces or control characters: they would let a text pass as one address and be read as another.
bool Clean(std::string_view url) {
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Unsigned, so that bytes of 0x80 and up are not taken for values below 0x20 where char is
        // signed.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool HasRest(std::string_view url, std::string_view prefix) {
    return url.size() > prefix.size() && url[prefix.size()] != '/';
}

}  // namespace

const char* ToString(HttpResult result) {
    switch (result) {
        case HttpResult::InProgress: return "InProgress";
        case HttpResult::Success: return "Success";
        case HttpResult::ConnectionError: return "ConnectionError";
        case HttpResult::ProtocolError: return "ProtocolError";
        case HttpResult::TimedOut: return "TimedOut";
        case HttpResult::Refused: return "Refused";
        case HttpResult::TooLarge: return "TooLarge";
    }
    return "InProgress";
}

// A negative length means it is unknown, and the text then says "announces more" instead of a
// number.
std::string AnnouncedTooLargeError(long long length) {
    const std::string announced = length >= 0 ? std::to_string(length) + " bytes" : "more";
    return "Answer refused: it announces " + announced + ", over the limit of " + std::to_string(kMaxBodyBytes) +
           " bytes";
}

std::string CutOffError() {
    return "Answer cut off: its body passed the limit of " + std::to_string(kMaxBodyBytes) + " bytes";
}

bool IsWebAddress(std::string_view url) {
    if (!Clean(url)) return false;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(url, scheme)) return HasRest(url, scheme);
    }
    return false;
}

bool IsOpenableLink(std::string_view url) {
    if (IsWebAddress(url)) return true;
    constexpr std::string_view market = "market://";
    return Clean(url) && StartsWithNoCase(url, market) && url.size() > market.size();
}

HttpTransport& Http::Transport() {
    auto& state = State();
    if (state.transport) return *state.transport;
    return *state.simulated;
}

// An empty pointer brings the simulated transport back.
void Http::SetTransport(std::shared_ptr<HttpTransport> transport) { State().transport = std::move(transport); }

SimulatedHttpTransport& SimulatedHttp() { return *State().simulated; }

std::unique_ptr<HttpRequest> HttpRequest::Get(std::string url, double timeoutSeconds) {
    return std::unique_ptr<HttpRequest>(new HttpRequest(std::move(url), timeoutSeconds));
}

// A refused address is finished before Get returns and never reaches a transport.
HttpRequest::HttpRequest(std::string url, double timeoutSeconds) : url_(std::move(url)) {
    if (!IsWebAddress(url_)) {
        Finish({HttpResult::Refused, 0, {}, "Refused: only http and https addresses are fetched"});
        return;
    }
    // Written as a negation so that NaN also falls back to the default, along with zero and
    // negative values.
    if (!(timeoutSeconds > 0.0)) timeoutSeconds = kDefaultTimeoutSeconds;
    deadline_ = Time::realtimeSinceStartup() + timeoutSeconds;
    exchange_ = Http::Transport().Start(url_, timeoutSeconds);
}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::IsDone() {
    if (answer_.result != HttpResult::InProgress) return true;
    if (!exchange_) return true;
    HttpAnswer answer;
    // Polling comes before the deadline test, so an answer that is ready on a late call still
    // counts.
    if (exchange_->Poll(answer)) {
        Finish(std::move(answer));
    } else if (Time::realtimeSinceStartup() >= deadline_) {
        Finish({HttpResult::TimedOut, 0, {}, "Request timeout"});
    }
    return answer_.result != HttpResult::InProgress;
}

void HttpRequest::Finish(HttpAnswer answer) {
    exchange_.reset();
    answer_ = std::move(answer);
    // Whatever the transport, no longer body is handed on.
    if (answer_.body.size() > kMaxBodyBytes) answer_ = {HttpResult::TooLarge, answer_.status, {}, CutOffError()};
    // A finished request must not read as in progress, or IsDone would not recognise its result as
    // final.
    if (answer_.result == HttpResult::InProgress) answer_.result = HttpResult::ConnectionError;
}

// A request that had already ended keeps its result, status and error, and loses only its body.
// One still running becomes a ConnectionError.
void HttpRequest::Release() {
    exchange_.reset();
    // The error is set first, because the next statement overwrites the InProgress value tested
    // here.
    if (answer_.result == HttpResult::InProgress) answer_.error = "Request released";
    answer_.result = answer_.result == HttpResult::InProgress ? HttpResult::ConnectionError : answer_.result;
    answer_.body.clear();
    // clear alone may keep the buffer allocated; this asks for the memory back.
    answer_.body.shrink_to_fit();
}

}  // namespace Platform::Net
