#include "TevoSDK/NumberUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "TevoSDK/EventParams.h"

namespace Tevo {

namespace {

constexpr std::string_view kCurrency = "\xC2\xA4";  // the invariant culture's currency sign
constexpr std::array<std::string_view, 6> kTrueTexts{"1", "true", "t", "yes", "y", "on"};
constexpr std::array<std::string_view, 7> kFalseTexts{"0", "false", "f", "no", "n", "off", ""};

// A number as written: its digits, where the decimal point sits, and its sign.
struct Parsed {
    bool negative = false;
    std::string digits;      // integer digits then fraction digits, leading zeros kept
    // The text "(1,234.50)" gives negative = true, digits = "123450" and exponent = -2, which
    // stands for -1234.50. Keeping the digits as text loses no precision before the target type is
    // known.
    long long exponent = 0;  // value = digits * 10^exponent
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The .NET "Any" number style of the invariant culture.
std::optional<Parsed> Parse(std::string_view s) {
    Parsed out;
    std::size_t i = 0;
    bool sign = false, paren = false, currency = false;
    const auto takeCurrency = [&] {
        // The sign takes more than one byte, so it is compared as a substring and skipped whole.
        // The flag is shared by the leading and trailing loops, so it may appear once in the
        // entire text.
        if (!currency && s.substr(i, kCurrency.size()) == kCurrency) {
            currency = true;
            i += kCurrency.size();
            return true;
        }
        return false;
    };
    // Leading part: blanks, one sign or one "(", one currency sign.
    for (;;) {
        if (i < s.size() && IsBlank(s[i])) {
            ++i;
        } else if (i < s.size() && (s[i] == '+' || s[i] == '-') && !sign && !paren) {
            // A sign and a parenthesis exclude each other, since both set negative; "-(5)"
            // therefore stops here and fails for want of a digit.
            sign = true;
            out.negative = s[i] == '-';
            ++i;
        } else if (i < s.size() && s[i] == '(' && !sign && !paren) {
            paren = true;
            out.negative = true;
            ++i;
        } else if (!takeCurrency()) {
            break;
        }
    }
    bool anyDigit = false;
    // Commas are skipped wherever they follow a first digit, without checking groups of three:
    // "1,2" reads as 12, while ",5" is refused.
    while (i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && anyDigit))) {
        if (s[i] != ',') {
            out.digits += s[i];
            anyDigit = true;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            out.digits += s[i];
            // Each fraction digit joins the same digit string and lowers the power by one, so
            // "1.5" becomes "15" with exponent -1.
            --out.exponent;
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
        // The exponent is consumed only if a digit follows. For "5e" or "5e+" the index stays at
        // the e, which the trailing part cannot take, so the text is refused.
        if (j < s.size() && IsDigit(s[j])) {
            long long e = 0;
            while (j < s.size() && IsDigit(s[j])) {
                // Capped at one billion so that a very long exponent cannot overflow. Such a value
                // is far outside both target types anyway.
                e = std::min<long long>(e * 10 + (s[j] - '0'), 1'000'000'000LL);
                ++j;
            }
            // Adds to the shift left by the fraction: "1.5e3" has -1 + 3 = 2, so 15 * 10^2 = 1500.
            out.exponent += expNegative ? -e : e;
            i = j;
        }
    }
    // Trailing part: blanks, a sign when none led, the ")" that closes, a currency sign.
    bool closed = !paren;
    for (;;) {
        if (i < s.size() && IsBlank(s[i])) {
            ++i;
        } else if (i < s.size() && (s[i] == '+' || s[i] == '-') && !sign && !paren) {
            sign = true;
            out.negative = s[i] == '-';
            ++i;
        } else if (i < s.size() && s[i] == ')' && !closed) {
            closed = true;
            ++i;
        } else if (!takeCurrency()) {
            break;
        }
    }
    // Leftover characters or an unclosed parenthesis refuse the whole text; there is no partial
    // result such as 12 for "12abc".
    if (i != s.size() || !closed) return std::nullopt;
    return out;
}

// The whole number a parsed text stands for, when it is whole and fits in 64 bits.
std::optional<std::int64_t> ToWhole(const Parsed& p) {
    std::string digits = p.digits;
    long long exponent = p.exponent;
    const auto firstNonZero = digits.find_first_not_of('0');
    // Zero is settled first, because its exponent does not matter: "0e50" is 0 and must not fail
    // the size check below.
    if (firstNonZero == std::string::npos) return 0;
    digits.erase(0, firstNonZero);
    if (exponent < 0) {
        const auto drop = static_cast<std::size_t>(-exponent);
        // With leading zeros gone, dropping every digit means the value lies between 0 and 1. For
        // "0.5" the digits are "5" and drop is 1, so it is not whole.
        if (drop >= digits.size()) return std::nullopt;  // below one
        // The dropped digits must all be zero: "1200.00" loses "00" and gives 1200, while
        // "1200.50" is refused, not rounded.
        if (digits.find_first_not_of('0', digits.size() - drop) != std::string::npos) return std::nullopt;
        digits.resize(digits.size() - drop);
        exponent = 0;
    }
    // The exponent is tested by itself first, which keeps the zeros appended below few. "1e18"
    // needs 1 + 18 = 19 digits and passes; "1e19" needs 20 and is refused.
    if (exponent > 19 || digits.size() + static_cast<std::size_t>(exponent) > 19) return std::nullopt;
    digits.append(static_cast<std::size_t>(exponent), '0');
    unsigned long long magnitude = 0;
    for (char c : digits) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');  // at most 19 digits: no wrap
    constexpr unsigned long long kMax = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    if (p.negative) {
        // The negative range reaches one further than the positive. That last magnitude has no
        // positive int64 counterpart to negate, so the minimum is returned directly.
        if (magnitude > kMax + 1) return std::nullopt;
        return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<double> ToDouble(std::string_view text) {
    const std::string trimmed = [&] {
        std::size_t b = 0, e = text.size();
        while (b < e && IsBlank(text[b])) ++b;
        while (e > b && IsBlank(text[e - 1])) --e;
        return Lower(text.substr(b, e - b));
    }();
    // Parse knows digits only, so the named values are matched beforehand, in any letter case and
    // with outer blanks removed.
    if (trimmed == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (trimmed == "infinity" || trimmed == "+infinity") return std::numeric_limits<double>::infinity();
    if (trimmed == "-infinity") return -std::numeric_limits<double>::infinity();
    const auto p = Parse(text);
    if (!p) return std::nullopt;
    // Rebuilt in a plain form that from_chars accepts: "(1,234.50)" becomes "-123450e-2". This
    // drops the commas, parentheses and currency sign it would stop at.
    const std::string written = (p->negative ? "-" : "") + p->digits + "e" + std::to_string(p->exponent);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(written.data(), written.data() + written.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small rounds to zero as on the platform; too large does not fit.
        const bool tiny = p->exponent + static_cast<long long>(p->digits.size()) < 0;
        // from_chars reports both ends of the range with the same code, so the decimal magnitude
        // decides: 1e-400 gives -400 + 1, below 0, and becomes zero with its sign kept; 1e400
        // gives 401 and is refused.
        if (!tiny) return std::nullopt;
        return p->negative ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != written.data() + written.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> NumberUtils::TryParseLong(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto p = Parse(text);
    if (!p) return std::nullopt;
    return ToWhole(*p);
}

std::optional<double> NumberUtils::TryParseDouble(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return ToDouble(text);
}

std::int64_t NumberUtils::ConvertStringToLong(std::string_view text, std::int64_t defaultValue) {
    return TryParseLong(text).value_or(defaultValue);
}

int NumberUtils::ConvertStringToInt(std::string_view text, int defaultValue) {
    const auto v = TryParseLong(text);
    // A value such as 3000000000 parses as a long but does not fit a 32-bit int, so it yields the
    // default and is not cut.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(*v);
}

double NumberUtils::ConvertStringToDouble(std::string_view text, double defaultValue) {
    return TryParseDouble(text).value_or(defaultValue);
}

float NumberUtils::ConvertStringToFloat(std::string_view text, float defaultValue) {
    const auto v = TryParseDouble(text);
    if (!v) return defaultValue;
    // Finite doubles beyond the float range, such as 1e39, give the default. Infinity and NaN were
    // asked for by name in the text and pass through.
    if (std::isfinite(*v) && std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return defaultValue;
    return static_cast<float>(*v);
}

bool NumberUtils::ConvertStringToBool(std::string_view text, bool defaultValue) {
    // The text is lowercased but not trimmed, so " true" with a blank matches neither list and
    // gives the default, as does "2".
    const std::string lower = Lower(text);
    if (std::find(kTrueTexts.begin(), kTrueTexts.end(), lower) != kTrueTexts.end()) return true;
    if (std::find(kFalseTexts.begin(), kFalseTexts.end(), lower) != kFalseTexts.end()) return false;
    return defaultValue;
}

std::string NumberUtils::ConvertNumberToString(std::int64_t value) { return std::to_string(value); }
std::string NumberUtils::ConvertNumberToString(int value) { return std::to_string(value); }

std::string NumberUtils::ConvertNumberToString(double value) { return FormatInvariant(value); }
std::string NumberUtils::ConvertNumberToString(float value) { return FormatInvariant(value); }

}  // namespace Tevo
