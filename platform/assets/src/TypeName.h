#pragma once
// Readable type names for error lines.

#include <string>
#include <typeinfo>

namespace Platform::detail {
std::string TypeName(const std::type_info& type);
}
