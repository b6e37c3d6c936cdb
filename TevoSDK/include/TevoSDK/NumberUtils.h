#pragma once
// Text to number and back in the invariant culture, for remote values and stored copies. The
// parsers accept every number style: surrounding blanks, a leading or trailing sign, parentheses
// for a negative, "," thousands separators after the first digit, one "." decimal point, an
// exponent and the currency sign "¤". Whole-number parsers refuse a non-zero fraction.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tevo {

struct NumberUtils {
    // Each answers `defaultValue` for an empty text, a text that does not parse, or a value that
    // does not fit the type.
    static std::int64_t ConvertStringToLong(std::string_view text, std::int64_t defaultValue);
    static int ConvertStringToInt(std::string_view text, int defaultValue);
    static double ConvertStringToDouble(std::string_view text, double defaultValue);
    static float ConvertStringToFloat(std::string_view text, float defaultValue);
    // True for 1, true, t, yes, y, on; false for 0, false, f, no, n, off and the empty text
    // (whole text, any case); otherwise `defaultValue`.
    static bool ConvertStringToBool(std::string_view text, bool defaultValue);
    // The same parses without a default: nullopt where the converters answer their default.
    static std::optional<std::int64_t> TryParseLong(std::string_view text);
    static std::optional<double> TryParseDouble(std::string_view text);

    static std::string ConvertNumberToString(std::int64_t value);
    static std::string ConvertNumberToString(int value);
    // Shortest text that reads back to the same value ("0.1", "15", "1E+20"), as FormatInvariant.
    static std::string ConvertNumberToString(double value);
    static std::string ConvertNumberToString(float value);
};

}  // namespace Tevo
