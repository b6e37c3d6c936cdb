#pragma once
// HTTP GET for the game: icons of promoted games, and anything else fetched from the web.
//
//   auto request = Net::HttpRequest::Get(url, /*timeoutSeconds=*/15);
//   while (!request->IsDone()) co_await WaitForSecondsRealtime(0.033);
//   if (request->Result() == Net::HttpResult::Success) Use(request->Body());
//   else Debug::LogError(request->Error());
//
// Only http and https addresses are fetched: any other scheme (file:, ftp:, content:, ...) ends
// the request at once with HttpResult::Refused, so no local file is ever read. Every request
// ends: with its answer, an error, or HttpResult::TimedOut once `timeoutSeconds` of real time have
// passed. No answer body is kept past kMaxBodyBytes: a longer one ends the request with
// HttpResult::TooLarge, refused when its announced length is over the cap, else cut off there.
// The transport is chosen per engine; the simulated one (the default) answers from the SDK file,
// so nothing leaves the machine unless the real one is set.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Platform::Net {

enum class HttpResult {
    InProgress,
    Success,          // an answer with a 2xx status
    ConnectionError,  // no network, host unknown, connection refused or cut
    ProtocolError,    // an answer with another status (404, 500, ...)
    TimedOut,
    Refused,          // not an http or https address
    TooLarge,         // the body is longer than kMaxBodyBytes
};
const char* ToString(HttpResult result);

inline constexpr double kDefaultTimeoutSeconds = 30.0;
// The most bytes of an answer body a request keeps: icons and short texts, with room to spare.
inline constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;

// The error texts of an answer over kMaxBodyBytes: announced (Content-Length, -1 when unknown)
// as longer and refused before its body, or cut off once its body passed the cap.
std::string AnnouncedTooLargeError(long long length);
std::string CutOffError();

// True for an http:// or https:// address with a host (scheme in any case).
bool IsWebAddress(std::string_view url);
// Links a game may hand to the device's URL opener: web pages (http, https, which covers the
// store's https pages) and the store app's market:// links. Anything else (file:, intent:,
// javascript:, tel:, ...) could reach into the device and is refused by the callers.
bool IsOpenableLink(std::string_view url);

// What a transport reports when an exchange ends.
struct HttpAnswer {
    HttpResult result = HttpResult::InProgress;
    long status = 0;    // HTTP status, 0 without an answer
    std::string body;   // the bytes of the answer (also for an error status)
    std::string error;  // empty on success
};

// One request in flight. Destroying it abandons the request; nothing is delivered afterwards.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
    // Called from the main thread; true once the exchange has ended, with `out` filled.
    virtual bool Poll(HttpAnswer& out) = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Starts a GET of a web address (already checked). `timeoutSeconds` > 0.
    virtual std::unique_ptr<HttpExchange> Start(const std::string& url, double timeoutSeconds) = 0;
    // For a transport on the wall clock, when the engine's time may run ahead of it (a script
    // fast-forwards): blocks until every exchange whose time-out falls at or before `realtime`
    // (the engine's real time) has ended, or its time-out has passed on the wall clock too, so
    // that no answer is given up for time that never passed. Called before a frame's game code
    // polls its requests. A transport on the engine's time has nothing to wait for.
    virtual void AwaitDue(double realtime) { (void)realtime; }
};

// The current engine's transport: the simulated one unless SetTransport chose another.
struct Http {
    static HttpTransport& Transport();
    static void SetTransport(std::shared_ptr<HttpTransport> transport);
};

// A GET request. Poll IsDone from the main thread; the results are valid once it is true.
class HttpRequest {
public:
    static std::unique_ptr<HttpRequest> Get(std::string url, double timeoutSeconds = kDefaultTimeoutSeconds);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool IsDone();
    HttpResult Result() const { return answer_.result; }
    long StatusCode() const { return answer_.status; }
    const std::string& Body() const { return answer_.body; }
    // Why the request failed ("Cannot connect to destination host", "HTTP/1.1 404 Not Found",
    // "Request timeout", ...); empty on success or while in progress.
    const std::string& Error() const { return answer_.error; }
    const std::string& Url() const { return url_; }
    // Abandons the request if it is still running and frees the answer. IsDone is true afterwards.
    void Release();

private:
    HttpRequest(std::string url, double timeoutSeconds);
    void Finish(HttpAnswer answer);

    std::string url_;
    double deadline_ = 0.0;  // real time since start-up
    std::unique_ptr<HttpExchange> exchange_;
    HttpAnswer answer_;
};

}  // namespace Platform::Net
