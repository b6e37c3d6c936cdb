/*
 * Holds event parameters as an insertion-ordered list with unique keys and turns their values into
 * culture-independent text. ToInvariantString picks the format by the held type and sends
 * floating-point values through Invariant, which rearranges the digits from std::to_chars by hand.
 * Lookups scan the list, which suits the handful of parameters an event carries.
 */
#include "TevoSDK/EventParams.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

namespace Tevo {

namespace {

// Lays out the shortest round-trip digits the way the invariant culture's general format does:
// plain digits while the decimal exponent is in [-4, precision), else d.ddd with "E+XX"/"E-XX".
template <class F>
std::string Invariant(F value, int precision) {
    // Both special cases must leave before the parsing below, which relies on finding an exponent
    // in the text.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    char buffer[64];
    // The shortest scientific form of a double needs at most 24 characters, so the buffer can't
    // overflow. No terminator is written, which is why the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // text is "[-]d[.ddd]e(+|-)XX"
    const std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    // atoi needs a terminated string, which a view doesn't guarantee, so the exponent is copied.
    // It also handles the sign: "+03" gives 3 and "-05" gives -5.
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string sign;
    if (!mantissa.empty() && mantissa.front() == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    // Digits without the point, to be read together with the exponent: 0.0015 arrives as "1.5e-03"
    // and becomes "15" with exponent -3.
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits.push_back(c);
    }

    if (exponent >= -4 && exponent < precision) {
        std::string out = sign;
        if (exponent < 0) {
            out += "0.";
            // One zero fewer than the exponent's size, because the first digit takes that place.
            // For exponent -3 and digits "15", two zeros follow the point, giving 0.0015.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            // With too few digits the integer part is padded: 1500 has digits "15" and needs 4, so
            // two zeros follow. Otherwise the point goes inside: 12.5 has "125" and 2 integer
            // digits.
            if (digits.size() <= integerDigits) {
                out += digits;
                out.append(integerDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, integerDigits);
                out += '.';
                out += digits.substr(integerDigits);
            }
        }
        return out;
    }
    // Reached for very large or small values: 1e15 as a double gives "1E+15", and 0.000015 gives
    // "1.5E-05". A single digit gets no point.
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
}

}  // namespace

// A bool isn't a number here, so it is written as quoted text in event strings.
bool IsNumber(const EventValue& value) {
    return std::holds_alternative<double>(value) || std::holds_alternative<float>(value) ||
           std::holds_alternative<std::int64_t>(value) || std::holds_alternative<std::int32_t>(value);
}

// The precision only decides when exponent form begins; no digits are rounded away. A double
// switches at 1e15 and a float at 1e7, so 1234567 as a float stays plain while 10000000 becomes
// "1E+07".
std::string FormatInvariant(double value) { return Invariant(value, 15); }
std::string FormatInvariant(float value) { return Invariant(value, 7); }

std::string ToInvariantString(const EventValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(double v) const { return FormatInvariant(v); }
        std::string operator()(float v) const { return FormatInvariant(v); }
        std::string operator()(std::int64_t v) const { return fmt::format("{}", v); }
        std::string operator()(std::int32_t v) const { return fmt::format("{}", v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

EventParams::EventParams(std::initializer_list<Entry> entries) {
    // Goes through Set, so a key repeated in the list keeps its first position but takes the last
    // value.
    for (const auto& [key, value] : entries) Set(key, value);
}

void EventParams::Set(std::string key, EventValue value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

// The pointer refers into the list, so it must not be used after a Set that may add an entry and
// move the storage.
const EventValue* EventParams::Find(std::string_view key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

}  // namespace Tevo
