#pragma once
// The real HTTP transport, on libcurl, for the shipped game. Each request runs on a thread of
// its own; only http and https are allowed (redirects included), and the whole exchange is bounded
// by the request's time-out. AwaitDue waits, on the wall clock, for the requests whose time-out the
// engine's time has reached.

#include <memory>

#include "platform/net/Http.h"

namespace Platform::Net {

std::shared_ptr<HttpTransport> MakeCurlTransport();

}  // namespace Platform::Net
