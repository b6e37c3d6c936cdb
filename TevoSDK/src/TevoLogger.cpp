/*
 * Puts kTag and a space in front of a message and passes it to the engine's log at the matching
 * level.
 */
#include "TevoSDK/TevoLogger.h"

#include "platform/engine/Log.h"

namespace Tevo {

std::string TevoLogger::Tagged(std::string_view message) {
    std::string line;
    line.reserve(kTag.size() + 1 + message.size());
    line.append(kTag).append(" ").append(message);
    return line;
}

void TevoLogger::Log(std::string_view message) { Platform::Debug::Log(Tagged(message)); }
void TevoLogger::LogWarning(std::string_view message) { Platform::Debug::LogWarning(Tagged(message)); }
void TevoLogger::LogError(std::string_view message) { Platform::Debug::LogError(Tagged(message)); }
void TevoLogger::LogException(const std::exception& exception) { Platform::Debug::LogException(Tagged(exception.what())); }

void TevoLogger::LogException(const std::exception_ptr& exception) {
    // std::rethrow_exception must not be given a null pointer.
    if (!exception) return;
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it is how its type and text
        // are reached.
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        // A thrown value not derived from std::exception has no what() to print.
        Platform::Debug::LogException(Tagged("unknown exception"));
    }
}

}  // namespace Tevo
