#pragma once
// The services layer's logger: the engine's logger with the tag. Every line is "[TevoSDK] "
// followed by the message (for an exception, its what() text), at the level of the call.

#include <exception>
#include <string>
#include <string_view>

namespace Tevo {

class TevoLogger {
public:
    static constexpr std::string_view kTag = "[TevoSDK]";

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& exception);
    // A captured exception; one that is not a std::exception is written as "unknown exception",
    // an empty pointer writes nothing.
    static void LogException(const std::exception_ptr& exception);

private:
    static std::string Tagged(std::string_view message);
};

}  // namespace Tevo
