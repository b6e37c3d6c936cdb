#pragma once
// Analytics parameters: the value type and the ordered parameter dictionary that the services
// layer passes to its back ends and writes into log lines.
//
// A value keeps its exact type (a double is not a float, an int64 is not an int32), because the
// back ends send numbers by type. std::monostate is a parameter without a value. A text literal
// becomes a text, never a truth value; integers of other widths must be cast (size_t has no
// lossless alternative and does not compile).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Tevo {

using EventValue = std::variant<std::monostate, double, float, std::int64_t, std::int32_t, bool, std::string>;

// True for the four number types.
bool IsNumber(const EventValue& value);

// Numbers in the invariant culture, in the shortest text that reads back to the same value:
// 0.5 -> "0.5", 12 -> "12", 1e15 -> "1E+15", 1e-05 -> "1E-05", NaN -> "NaN", infinities
// "Infinity" and "-Infinity". Doubles switch to the exponent form from 15 integer digits on,
// floats from 7, and both below 0.0001.
std::string FormatInvariant(double value);
std::string FormatInvariant(float value);

// The value's text: numbers as above, truth values "True" and "False", texts as they are, and
// the empty text for no value.
std::string ToInvariantString(const EventValue& value);

// A dictionary that keeps its keys in the order they were first added.
class EventParams {
public:
    using Entry = std::pair<std::string, EventValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    EventParams() = default;
    // A key given twice keeps its first position and its last value.
    EventParams(std::initializer_list<Entry> entries);

    // Replaces the value of a key that is there (keeping its position), else appends the pair.
    void Set(std::string key, EventValue value);
    // The key's value, or nullptr when the key is absent.
    const EventValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const EventParams&, const EventParams&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace Tevo
