/*
 * Reports a configuration asset that no shared_ptr of its own type owns, then asserts.
 */
#include "framework/GlobalConfig.h"

#include <cassert>
#include <string>

#include "platform/engine/Log.h"

namespace VexaEngine::Core::detail {

void LogUnregistrable(const Platform::SerializableAsset& asset, const char* base) {
    Platform::Debug::LogError(std::string(base) + ": asset \"" + asset.name() +
                              "\" cannot become its type's instance: it is not owned by a shared_ptr of that type");
    // With NDEBUG defined the assert vanishes, so only the logged error remains.
    assert(false && "a configuration asset must be made by a loader, as a shared_ptr of its own type");
}

}  // namespace VexaEngine::Core::detail
