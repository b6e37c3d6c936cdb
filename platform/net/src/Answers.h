#pragma once
// Pieces both transports share.

#include <string>

#include "platform/net/Http.h"

namespace Platform::Net::detail {

// "HTTP/1.1 404 Not Found" for a status that is not 2xx.
std::string StatusError(long status);

// The answer for a finished exchange with this status and body: Success for 2xx, else a
// protocol error with StatusError's text.
HttpAnswer FromStatus(long status, std::string body);

}  // namespace Platform::Net::detail
