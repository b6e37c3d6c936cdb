#pragma once
// Lengths and cuts in 16-bit code units over UTF-8 texts, as the platform's strings count them.

#include <cstddef>
#include <string>
#include <string_view>

namespace Tevo::detail {

// Code units of `text`; a malformed byte counts as one unit.
std::size_t Utf16Length(std::string_view text);
// The longest prefix of at most `units` code units; a character that would be split in half
// (one needing two units) is left out whole.
std::string Utf16Prefix(std::string_view text, std::size_t units);
// `text` without leading and trailing white space (ASCII and Unicode spaces).
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace Tevo::detail
