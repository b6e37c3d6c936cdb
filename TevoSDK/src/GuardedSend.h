#pragma once
// A call into an outside SDK that may throw on data it cannot take (a text that is not valid
// UTF-8, say). One refused item must not end a queue flush or a start step half-way: the throw is
// caught here, logged as one error line (`failure` followed by the reason) and the item dropped.

#include <exception>
#include <string>
#include <type_traits>

#include "TevoSDK/TevoLogger.h"

namespace Tevo::detail {

// True when `send` returned normally. `failure` is the text itself or a callable that makes it,
// so that a send that goes well does not build it.
template <class Failure, class Send>
bool GuardedSend(Failure&& failure, Send&& send) {
    const auto text = [&]() -> std::string {
        if constexpr (std::is_invocable_v<Failure&>) {
            return failure();
        } else {
            return std::string(failure);
        }
    };
    try {
        send();
        return true;
    } catch (const std::exception& e) {
        TevoLogger::LogError(text() + e.what());
    } catch (...) {
        TevoLogger::LogError(text() + "unknown error");
    }
    return false;
}

}  // namespace Tevo::detail
