/*
 * Turns an HTTP status and body into an HttpAnswer: 2xx is a success, any other status a protocol
 * error with a text made from the status. The body is kept in both cases.
 */
#include "Answers.h"

namespace Platform::Net::detail {

namespace {

const char* Reason(long status) {
    switch (status) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 408: return "Request Timeout";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return nullptr;
    }
}

}  // namespace

std::string StatusError(long status) {
    std::string text = "HTTP/1.1 " + std::to_string(status);
    // A status without a known reason gets the number alone: 404 gives "HTTP/1.1 404 Not Found",
    // 418 just "HTTP/1.1 418".
    if (const char* reason = Reason(status)) text += std::string(" ") + reason;
    return text;
}

HttpAnswer FromStatus(long status, std::string body) {
    if (status >= 200 && status < 300) return {HttpResult::Success, status, std::move(body), {}};
    return {HttpResult::ProtocolError, status, std::move(body), StatusError(status)};
}

}  // namespace Platform::Net::detail
