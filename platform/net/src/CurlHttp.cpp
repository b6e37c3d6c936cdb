#include "platform/net/CurlHttp.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "Answers.h"
#include "platform/engine/Time.h"

namespace Platform::Net {

namespace {

// libcurl is loaded on first use of this transport, not at program start: it pulls in most of
// the shared libraries the program would otherwise load, and only a real network needs it.
struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*init)() = nullptr;
    CURLcode (*setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*perform)(CURL*) = nullptr;
    CURLcode (*getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*cleanup)(CURL*) = nullptr;
    const char* (*strerror)(CURLcode) = nullptr;
    std::string error;  // why it could not be loaded; empty when it was
};

template <class F>
bool Bind(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

const Curl& LoadCurl() {
    static const Curl curl = [] {
        Curl c;
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            c.error = std::string("Cannot load libcurl: ") + (why ? why : "unknown error");
            return c;
        }
        if (!Bind(library, "curl_global_init", c.globalInit) || !Bind(library, "curl_easy_init", c.init) ||
            !Bind(library, "curl_easy_setopt", c.setopt) || !Bind(library, "curl_easy_perform", c.perform) ||
            !Bind(library, "curl_easy_getinfo", c.getinfo) || !Bind(library, "curl_easy_cleanup", c.cleanup) ||
            !Bind(library, "curl_easy_strerror", c.strerror)) {
            c.error = "Cannot load libcurl: a function is missing";
            return c;
        }
        c.globalInit(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return curl;
}

struct Shared {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    HttpAnswer answer;
    // Atomic because the destructor sets it without the mutex while the transfer thread reads it.
    std::atomic<bool> abandoned{false};
};

struct Body {
    std::string bytes;
    bool cut = false;         // the answer passed kMaxBodyBytes and the transfer was stopped
    long long announced = -1;  // the last Content-Length header seen, -1 for none
};

// Notes the Content-Length, for the line that refuses an answer announced over the cap.
std::size_t Header(char* data, std::size_t size, std::size_t count, void* user) {
    const std::size_t n = size * count;
    constexpr std::string_view name = "content-length:";
    const std::string_view line(data, n);
    if (line.size() > name.size() &&
        std::equal(name.begin(), name.end(), line.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
        const std::string value(line.substr(name.size()));
        char* end = nullptr;
        const long long length = std::strtoll(value.c_str(), &end, 10);
        static_cast<Body*>(user)->announced = end != value.c_str() && length >= 0 ? length : -1;
    }
    return n;
}

// Returning less than was given stops the transfer: a body past the cap is never kept.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<Body*>(user);
    const std::size_t n = size * count;
    if (n > kMaxBodyBytes - body.bytes.size()) {
        body.cut = true;
        return 0;
    }
    body.bytes.append(data, n);
    return n;
}

// A non-zero answer makes libcurl stop the transfer: the request was abandoned.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Shared*>(user)->abandoned.load() ? 1 : 0;
}

HttpAnswer Perform(Shared& shared, const std::string& url, double timeoutSeconds) {
    const Curl& api = LoadCurl();
    if (!api.error.empty()) return {HttpResult::ConnectionError, 0, {}, api.error};
    CURL* curl = api.init();
    if (!curl) return {HttpResult::ConnectionError, 0, {}, "Cannot start the HTTP client"};
    const long timeoutMs = std::max(1L, std::lround(timeoutSeconds * 1000.0));
    Body body;
    char errors[CURL_ERROR_SIZE] = {};
    api.setopt(curl, CURLOPT_URL, url.c_str());
    // Only the web, redirects included: never file:, ftp: or anything else libcurl could read.
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.setopt(curl, CURLOPT_MAXREDIRS, 5L);
    api.setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // An announced length over the cap is refused before any of the body comes.
    api.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    api.setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    api.setopt(curl, CURLOPT_WRITEDATA, &body);
    api.setopt(curl, CURLOPT_HEADERFUNCTION, &Header);
    api.setopt(curl, CURLOPT_HEADERDATA, &body);
    api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    api.setopt(curl, CURLOPT_XFERINFODATA, &shared);
    api.setopt(curl, CURLOPT_ERRORBUFFER, errors);
    const CURLcode code = api.perform(curl);
    long status = 0;
    api.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api.cleanup(curl);

    if (body.cut || (code == CURLE_FILESIZE_EXCEEDED && !body.bytes.empty())) {
        return {HttpResult::TooLarge, status, {}, CutOffError()};
    }
    if (code == CURLE_FILESIZE_EXCEEDED) {
        return {HttpResult::TooLarge, status, {}, AnnouncedTooLargeError(body.announced)};
    }

    const std::string message = errors[0] ? std::string(errors) : std::string(api.strerror(code));
    switch (code) {
        case CURLE_OK: return detail::FromStatus(status, std::move(body.bytes));
        case CURLE_OPERATION_TIMEDOUT: return {HttpResult::TimedOut, 0, {}, "Request timeout"};
        case CURLE_UNSUPPORTED_PROTOCOL: return {HttpResult::Refused, 0, {}, message};
        default: return {HttpResult::ConnectionError, 0, {}, message};
    }
}

class CurlExchange : public HttpExchange {
public:
    CurlExchange(const std::string& url, double timeoutSeconds) : shared_(std::make_shared<Shared>()) {
        // The thread keeps the shared state alive, so abandoning never waits for the network.
        std::thread([shared = shared_, url, timeoutSeconds] {
            HttpAnswer answer = Perform(*shared, url, timeoutSeconds);
            std::lock_guard lock(shared->mutex);
            shared->answer = std::move(answer);
            shared->done = true;
            shared->ended.notify_all();
        }).detach();
    }
    const std::shared_ptr<Shared>& shared() const { return shared_; }
    ~CurlExchange() override { shared_->abandoned = true; }

    bool Poll(HttpAnswer& out) override {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->done) return false;
        // The answer is moved out, so it can be taken once; HttpRequest drops the exchange after
        // the first true.
        out = std::move(shared_->answer);
        return true;
    }

private:
    std::shared_ptr<Shared> shared_;
};

class CurlTransport : public HttpTransport {
public:
    std::unique_ptr<HttpExchange> Start(const std::string& url, double timeoutSeconds) override {
        auto exchange = std::make_unique<CurlExchange>(url, timeoutSeconds);
        // The same time-out the request counts on the engine's clock, and the one libcurl counts.
        const auto wall = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                 std::chrono::duration<double>(timeoutSeconds));
        inFlight_.push_back({exchange->shared(), Time::realtimeSinceStartup() + timeoutSeconds, wall});
        return exchange;
    }

    void AwaitDue(double realtime) override {
        std::erase_if(inFlight_, [realtime](const InFlight& request) {
            const auto shared = request.shared.lock();
            if (!shared || shared->abandoned) return true;
            std::unique_lock lock(shared->mutex);
            if (shared->done) return true;
            if (request.deadline > realtime) return false;
            shared->ended.wait_until(lock, request.wallDeadline, [&] { return shared->done; });
            return true;  // answered, or out of time on both clocks
        });
    }

private:
    struct InFlight {
        std::weak_ptr<Shared> shared;
        double deadline;  // the engine's real time
        std::chrono::steady_clock::time_point wallDeadline;
    };
    std::vector<InFlight> inFlight_;  // used from the main thread only
};

}  // namespace

std::shared_ptr<HttpTransport> MakeCurlTransport() {
    LoadCurl();
    return std::make_shared<CurlTransport>();
}

}  // namespace Platform::Net
