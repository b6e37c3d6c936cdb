#pragma once
// A call into an outside SDK that may throw on data it cannot take (a text that is not valid
// UTF-8, say). One refused item must not end a queue flush or a start step half-way: the throw is
// caught here, logged as one error line (`failure` followed by the reason) and the item dropped.

#include <exception>
#include <string>

#include "TevoSDK/TevoLogger.h"

namespace Tevo::detail {

// True when `send` returned normally.
template <class Send>
bool GuardedSend(const std::string& failure, Send&& send) {
    try {
        send();
        return true;
    } catch (const std::exception& e) {
        TevoLogger::LogError(failure + e.what());
    } catch (...) {
        TevoLogger::LogError(failure + "unknown error");
    }
    return false;
}

}  // namespace Tevo::detail
