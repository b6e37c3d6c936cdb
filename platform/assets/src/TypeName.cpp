/*
 * Turns a type_info into a short readable name by demangling it and cutting out the project's
 * namespace.
 */
#include "TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string_view>

namespace Platform::detail {

std::string TypeName(const std::type_info& type) {
    // Demangled, std::string would appear as a long basic_string template name.
    if (type == typeid(std::string)) return "string";
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free; on failure the raw name is
    // used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    // Our own namespace adds nothing to a message.
    constexpr std::string_view kOwn = "Platform::";
    // Repeats because template arguments can carry the prefix too:
    // Platform::Variable<Platform::Color> becomes Variable<Color>.
    for (auto at = name.find(kOwn); at != std::string::npos; at = name.find(kOwn)) name.erase(at, kOwn.size());
    return name;
}

}  // namespace Platform::detail
