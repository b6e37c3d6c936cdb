#include "platform/net/CurlHttp.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <cmath>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "Answers.h"

namespace Platform::Net {

namespace {

struct Shared {
    std::mutex mutex;
    bool done = false;
    HttpAnswer answer;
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
    CURL* curl = curl_easy_init();
    if (!curl) return {HttpResult::ConnectionError, 0, {}, "Cannot start the HTTP client"};
    const long timeoutMs = std::max(1L, std::lround(timeoutSeconds * 1000.0));
    Body body;
    char errors[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only the web, redirects included: never file:, ftp: or anything else libcurl could read.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // An announced length over the cap is refused before any of the body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &shared);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    if (body.cut || (code == CURLE_FILESIZE_EXCEEDED && !body.bytes.empty())) {
        return {HttpResult::TooLarge, status, {}, CutOffError()};
    }
    if (code == CURLE_FILESIZE_EXCEEDED) {
        return {HttpResult::TooLarge, status, {}, AnnouncedTooLargeError(body.announced)};
    }

    const std::string message = errors[0] ? std::string(errors) : std::string(curl_easy_strerror(code));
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
        }).detach();
    }
    ~CurlExchange() override { shared_->abandoned = true; }

    bool Poll(HttpAnswer& out) override {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->done) return false;
        out = std::move(shared_->answer);
        return true;
    }

private:
    std::shared_ptr<Shared> shared_;
};

class CurlTransport : public HttpTransport {
public:
    std::unique_ptr<HttpExchange> Start(const std::string& url, double timeoutSeconds) override {
        return std::make_unique<CurlExchange>(url, timeoutSeconds);
    }
};

}  // namespace

std::shared_ptr<HttpTransport> MakeCurlTransport() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return std::make_shared<CurlTransport>();
}

}  // namespace Platform::Net
