/*
 * Measures, cuts and trims UTF-8 text by walking it one sequence at a time. Decode turns the bytes
 * at an index into a length and a code point, and the three public functions advance by that
 * length. Malformed input does not stop the walk, because Decode then reports one byte and code
 * point -1. No state is kept between calls.
 */
#include "Utf16.h"

#include <array>
#include <cstdint>

namespace Tevo::detail {

namespace {

// Bytes of the UTF-8 sequence that starts with `lead`; 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// The sequence at `i`, checked; its length and code point, or length 1 and code point -1.
std::pair<std::size_t, long> Decode(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = SequenceLength(lead);
    // Length 1 covers both ASCII and bytes that cannot lead a sequence, so the lead decides
    // between a code point and -1.
    if (n == 1) return {1, lead < 0x80 ? static_cast<long>(lead) : -1};
    if (i + n > text.size()) return {1, -1};
    // The shift leaves just the lead's payload bits: 0x1F, 0x0F or 0x07 for n of 2, 3 or 4. Bytes
    // C3 A9 start with 3, then (3 << 6) | 0x29 gives 0xE9.
    long cp = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return {1, -1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {n, cp};
}

constexpr std::array<long, 19> kUnicodeSpaces{0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
                                              0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                                              0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

bool IsSpace(long cp) {
    if (cp == ' ' || (cp >= 0x09 && cp <= 0x0D)) return true;
    for (long s : kUnicodeSpaces) {
        if (cp == s) return true;
    }
    return false;
}

}  // namespace

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto [n, cp] = Decode(text, i);
        units += cp >= 0x10000 ? 2 : 1;
        i += n;
    }
    return units;
}

std::string Utf16Prefix(std::string_view text, std::size_t units) {
    std::size_t taken = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto [n, cp] = Decode(text, i);
        const std::size_t need = cp >= 0x10000 ? 2 : 1;
        // Stopping here, not skipping, keeps the result a prefix: "a" plus a two-unit character
        // cut at 2 units gives "a", since 1 + 2 > 2.
        if (taken + need > units) break;
        taken += need;
        i += n;
    }
    return std::string(text.substr(0, i));
}

std::string_view TrimWhiteSpace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [n, cp] = Decode(text, begin);
        if (!IsSpace(cp)) break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last sequence.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
        const auto [n, cp] = Decode(text, start);
        // The sequence must end exactly at `end`; otherwise the bytes stepped over are stray
        // continuation bytes and stay. For C2 A0 at the end, start lands on C2, n is 2 and both
        // bytes go.
        if (start + n != end || !IsSpace(cp)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace Tevo::detail
