/*
 * Splits CSV text into rows of string cells and, as a separate step, converts single cells to
 * whole numbers, floating-point numbers, flags and enumeration values. ParseCSV only cuts the text
 * and does not call the converters; they take one cell each, with a field name used for the error
 * text. A cell that cannot be converted throws CsvConversionError through Fail, so no converter
 * returns a fallback value. Nothing is kept between calls.
 */
#include "game/common/CSVParser.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "TextScan.h"

namespace Plumvale {

// The base class is built before the members, so the message is put together while field and cell
// still hold their text; only then are they moved.
CsvConversionError::CsvConversionError(std::string field, std::string cell, const std::string& why)
    : std::runtime_error("CSV field \"" + field + "\": cell \"" + cell + "\" " + why),
      field_(std::move(field)),
      cell_(std::move(cell)),
      why_(why) {}

namespace csv {
namespace {

using TextScan::IsBlank;
using TextScan::IsDigit;
using TextScan::Trim;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Being noreturn lets the switches below list failing cases without a break, and lets ParseBool
// end without a return.
[[noreturn]] void Fail(std::string_view field, std::string_view cell, const std::string& why) {
    throw CsvConversionError(std::string(field), std::string(cell), why);
}

// Sign and digits only, into 64 bits; false when the digits do not fit.
enum class WholeResult { Ok, NotANumber, OutOfRange };
// Writes value only on Ok. A lone sign, an inner space or a group separator, as in "1,000", is
// NotANumber.
WholeResult ParseInteger(std::string_view text, std::int64_t& value) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return WholeResult::NotANumber;
    for (char c : text) {
        if (!IsDigit(c)) return WholeResult::NotANumber;
    }
    // The digits are read unsigned because the magnitude of the lowest 64-bit value, 2^63, does
    // not fit a signed integer.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error == std::errc::result_out_of_range) return WholeResult::OutOfRange;
    if (error != std::errc() || end != text.data() + text.size()) return WholeResult::NotANumber;
    constexpr std::uint64_t kMaxNegative = std::uint64_t{1} << 63;
    if (negative) {
        if (magnitude > kMaxNegative) return WholeResult::OutOfRange;
        // Converting 2^63 to signed and negating it would not give a representable step, so the
        // minimum is named directly.
        value = magnitude == kMaxNegative ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude >= kMaxNegative) return WholeResult::OutOfRange;
        value = static_cast<std::int64_t>(magnitude);
    }
    return WholeResult::Ok;
}

}  // namespace

// Without allowPoint a cell containing a point is refused. With it, the cell goes through
// ParseFloat and is rounded, so "2.5" gives 2 and "3.5" gives 4. The bounds are inclusive and are
// checked after rounding.
std::int64_t ParseWhole(std::string_view field, std::string_view cell, std::int64_t min, std::int64_t max,
                        const char* typeName, bool allowPoint) {
    const std::string range = std::string("is out of range for a ") + typeName + " whole number";
    if (allowPoint && cell.find('.') != std::string_view::npos) {
        const double read = ParseFloat(field, cell, true);
        // Infinity and NaN must stop here: NaN would pass both comparisons below, and casting it
        // to an integer is undefined.
        if (!std::isfinite(read)) Fail(field, cell, range);
        const double rounded = std::nearbyint(read);  // the default rounding: halves to even
        // Compared as doubles: min and max of 64 bits round to +-2^63, whose upper end is out.
        if (rounded < static_cast<double>(min) || rounded >= static_cast<double>(max) + 1.0) Fail(field, cell, range);
        return static_cast<std::int64_t>(rounded);
    }
    std::int64_t value = 0;
    switch (ParseInteger(cell, value)) {
        case WholeResult::NotANumber: Fail(field, cell, "is not a whole number");
        case WholeResult::OutOfRange: Fail(field, cell, range);
        case WholeResult::Ok: break;
    }
    if (value < min || value > max) Fail(field, cell, range);
    return value;
}

// Copies the accepted characters into plain while checking the form, then lets from_chars read it:
// "1,234.5e2" becomes "1234.5e2" and gives 123450. A leading plus is dropped because from_chars
// does not accept one.
double ParseFloat(std::string_view field, std::string_view cell, bool single) {
    std::string_view text = Trim(cell);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (EqualsIgnoringCase(text, "NaN")) return std::nan("");
    if (EqualsIgnoringCase(text, "Infinity")) return negative ? -INFINITY : INFINITY;
    // The number without its group separators, then the standard reading of it.
    std::string plain = negative ? "-" : "";
    std::size_t i = 0;
    bool digits = false;
    // A comma counts only after a first digit and before the point; group sizes are not checked,
    // so "1,2,3" reads as 123 while ",5" fails.
    for (; i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && digits)); ++i) {
        if (text[i] != ',') plain.push_back(text[i]);
        digits = digits || IsDigit(text[i]);
    }
    if (i < text.size() && text[i] == '.') {
        plain.push_back('.');
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            plain.push_back(text[i]);
            digits = true;
        }
    }
    if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain.push_back(text[i++]);
        const std::size_t exponent = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) plain.push_back(text[i]);
        // An exponent without digits, as in "1e", is made to fail the check below by clearing the
        // flag.
        if (i == exponent) digits = false;
    }
    if (!digits || i != text.size()) Fail(field, cell, "is not a number");
    const auto read = [&](auto value, const char* typeName) -> double {
        const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        if (error == std::errc::result_out_of_range) {
            // Too small to tell from zero reads as zero; only a value too large is refused.
            if (std::fabs(std::strtod(plain.c_str(), nullptr)) >= 1.0) {
                Fail(field, cell, std::string("is out of range for a ") + typeName);
            }
            return negative ? -0.0 : 0.0;
        }
        if (error != std::errc() || end != plain.data() + plain.size()) Fail(field, cell, "is not a number");
        return static_cast<double>(value);
    };
    return single ? read(0.f, "float") : read(0.0, "double");
}

bool ParseBool(std::string_view field, std::string_view cell) {
    const std::string_view text = Trim(cell);
    if (EqualsIgnoringCase(text, "True")) return true;
    if (EqualsIgnoringCase(text, "False")) return false;
    Fail(field, cell, "is not True or False");
}

// A cell starting with a digit or sign is read as one number, which must lie within min and max
// but need not match a named member. Other cells are lists of names, matched with exact case, and
// the range is not applied to their result.
std::int64_t ParseEnum(std::string_view field, std::string_view cell,
                       const std::vector<std::pair<std::string_view, std::int64_t>>& names, std::int64_t min,
                       std::int64_t max) {
    const std::string_view text = Trim(cell);
    if (text.empty()) Fail(field, cell, "names no member");
    if (IsDigit(text.front()) || text.front() == '-' || text.front() == '+') {
        std::int64_t value = 0;
        switch (ParseInteger(text, value)) {
            case WholeResult::NotANumber: Fail(field, cell, "is not a member name or number");
            case WholeResult::OutOfRange: Fail(field, cell, "is out of range for the enumeration");
            case WholeResult::Ok: break;
        }
        if (value < min || value > max) Fail(field, cell, "is out of range for the enumeration");
        return value;
    }
    // Listed members are combined as bit flags: names worth 1 and 4 give 5. An empty part, as
    // after a trailing comma, is looked up like any other name.
    std::int64_t bits = 0;
    for (std::string_view part : SplitList(text)) {
        part = Trim(part);
        bool found = false;
        for (const auto& [name, value] : names) {
            if (name == part) {
                bits |= value;
                found = true;
                break;
            }
        }
        if (!found) Fail(field, cell, "names no member");
    }
    return bits;
}

// Gives at least one part, even for an empty cell, and keeps empty parts and blanks: "a,,b" gives
// three. The parts are views into the cell's text, which must outlive them.
std::vector<std::string_view> SplitList(std::string_view cell) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = cell.find(',', from);
        if (comma == std::string_view::npos) {
            parts.push_back(cell.substr(from));
            return parts;
        }
        parts.push_back(cell.substr(from, comma - from));
        from = comma + 1;
    }
}

// Drops everything but ASCII letters and digits, so "Item ID" and "item_id" both become "itemid"
// and can be matched to each other.
std::string Normalize(std::string_view header) {
    std::string out;
    for (char c : header) {
        if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || IsDigit(c)) out.push_back(c);
    }
    return out;
}

}  // namespace csv

CsvRows CSVParser::ParseCSV(std::string_view text, char separator) {
    CsvRows rows;
    CsvRow row;
    std::string buffer;
    bool inQuotes = false;
    const std::size_t n = text.size();
    // Every look at the next character checks that there is one: a cell may end the text.
    const auto next = [&](std::size_t i) { return i + 1 < n ? text[i + 1] : '\0'; };
    // Separates the end of the text from a real '\0' character, which next alone cannot do.
    const auto hasNext = [&](std::size_t i) { return i + 1 < n; };
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (!inQuotes) {
            if (c == '\r' || c == '\n') {
                // An unquoted empty cell at the end of a line is dropped: "a,b," gives two cells,
                // while "a,,b" gives three. Blank lines add no row, which also makes "\r\n" act as
                // a single line break.
                if (!buffer.empty()) row.push_back(std::exchange(buffer, {}));
                if (!row.empty()) rows.push_back(std::exchange(row, {}));
            } else if (c == separator) {
                row.push_back(std::exchange(buffer, {}));
            } else if (c == '"') {
                inQuotes = true;
            } else {
                buffer.push_back(c);
            }
            continue;
        }
        // This must come before the closing-quote test, or the first quote of a doubled pair would
        // end the cell. Separators and line breaks inside quotes are ordinary text.
        if ((c == '\\' || c == '"') && hasNext(i) && next(i) == '"') {
            buffer.push_back('"');
            ++i;
        } else if (c == '\\' && hasNext(i) && next(i) == 'n') {
            buffer.push_back('\n');
            ++i;
        } else if (c == '"') {
            // The closing quote stores the cell at once, even when empty, so a quoted empty cell
            // survives at a line's end.
            row.push_back(std::exchange(buffer, {}));
            inQuotes = false;
            // Skips the separator, which would otherwise store a second, empty cell.
            if (hasNext(i) && next(i) == separator) ++i;
        } else {
            buffer.push_back(c);
        }
    }
    // Stores a last line without a line break; an unclosed quote also ends here, with the rest of
    // the text in its cell.
    if (!buffer.empty()) row.push_back(std::move(buffer));
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace Plumvale
