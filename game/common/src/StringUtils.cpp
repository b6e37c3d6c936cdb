/*
 * Parses integers, converts amounts between plain digits and a short suffix form, formats hours,
 * and strips or replaces parts of text. clearDot expands a short amount to plain digits and
 * ToKMBTA starts from that result, so it accepts both forms. SuffixOf and ToKMBTA encode the same
 * suffix scale and must stay in step. Input that is not a number yields 0 from toInt and is handed
 * back as text by ToKMBTA.
 */
#include "game/common/StringUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "TextScan.h"

namespace Plumvale {
namespace {

using TextScan::IsBlank;
using TextScan::IsDigit;
using TextScan::Trim;

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    // An empty search text matches everywhere without advancing, so the loop would never end.
    if (from.empty()) return std::string(text);
    std::size_t at = 0;
    for (;;) {
        const std::size_t hit = text.find(from, at);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(at, hit - at));
        out.append(to);
        // Moves past the match in the source, so inserted text is not searched again.
        at = hit + from.size();
    }
    out.append(text.substr(at));
    return out;
}

// Zeros a short-amount suffix stands for, and its length; {0, 0} when the text has none.
struct Suffix {
    int zeros = 0;
    std::size_t length = 0;
};

Suffix SuffixOf(std::string_view text) {
    if (text.empty()) return {};
    switch (text.back()) {
        case 'K': return {3, 1};
        case 'M': return {6, 1};
        case 'B': return {9, 1};
        case 'T': return {12, 1};
        default: break;
    }
    if (text.size() >= 2 && text[text.size() - 2] == 'a' && text.back() >= 'a' && text.back() <= 't') {
        // Each letter adds three zeros after T: "aa" is 15, "ab" 18, "at" 72.
        return {12 + 3 * (1 + (text.back() - 'a')), 2};
    }
    return {};
}

// Adds one to the last digit of a run of decimal digits, carrying leftwards.
void Increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// digits / 10^scale with at most `decimals` decimals, rounded half away from zero, trailing
// zeros of the fraction dropped ("0.#" style). digits has more than `scale` digits.
std::string Scaled(const std::string& digits, std::size_t scale, std::size_t decimals) {
    const std::size_t whole = digits.size() - scale;
    std::string kept = digits.substr(0, whole + decimals);
    // scale must exceed decimals, since the digit after the kept ones decides the rounding. "1250"
    // with scale 3 and 1 decimal keeps "12", sees 5, and gives "1.3".
    if (digits[whole + decimals] >= '5') Increment(kept);
    // Splits from the right because a carry can lengthen kept: "9999" becomes "10000", giving
    // "1000" and "0".
    std::string integer = kept.substr(0, kept.size() - decimals);
    std::string fraction = kept.substr(kept.size() - decimals);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction.empty() ? integer : integer + "." + fraction;
}

}  // namespace

int StringUtils::toInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit is required here because from_chars takes a minus itself and would let "--5"
    // through.
    if (text.empty() || !IsDigit(text.front())) return 0;
    // Wider than int so that the magnitude of -2147483648 fits before the sign is applied.
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int>(value);
}

std::string StringUtils::clearWhiteSpace(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (!IsBlank(c)) out.push_back(c);
    }
    return out;
}

// Shifts the point right by the suffix's zeros: "1.5K" gives "1", "5" and two zeros, "1500".
// Fraction digits beyond that are cut, so "12.7" gives "12".
std::string objExtend::clearDot(std::string_view text) {
    const std::string s = ReplaceAll(text, " ", "");
    const Suffix suffix = SuffixOf(s);
    const std::string_view body = std::string_view(s).substr(0, s.size() - suffix.length);
    const std::size_t point = body.find('.');
    if (point == std::string_view::npos && suffix.length == 0) return s;
    const std::string_view integer = body.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    const auto zeros = static_cast<std::size_t>(suffix.zeros);
    std::string out(integer);
    out.append(fraction.substr(0, zeros));
    if (zeros > fraction.size()) out.append(zeros - fraction.size(), '0');
    if (suffix.length != 0) {
        const std::size_t first = out.find_first_not_of('0');
        // Drops leading zeros, as in "0500" from "0.5K", but leaves one when there is nothing
        // else.
        out.erase(0, first == std::string::npos ? (out.empty() ? 0 : out.size() - 1) : first);
    }
    return out;
}

std::string objExtend::ToKMBTA(std::string_view text) {
    const std::string plain = clearDot(text);
    std::string_view digits = plain;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    if (digits.empty()) return plain;
    for (char c : digits) {
        if (!IsDigit(c)) return plain;
    }
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    const std::string number(digits);
    const std::string sign = negative && number != "0" ? "-" : "";
    // The digit count picks the unit: "1234567" has 7, so it is divided by a million and gives
    // "1.23M".
    const std::size_t n = number.size();
    if (n <= 3) return sign + number;
    if (n <= 6) return sign + Scaled(number, 3, 1) + "K";
    if (n <= 9) return sign + Scaled(number, 6, 2) + "M";
    if (n <= 12) return sign + Scaled(number, 9, 2) + "B";
    if (n <= 15) return sign + Scaled(number, 12, 3) + "T";
    const std::size_t groups = (n - 1) / 3;  // whole groups of three after the leading one
    // 17 digits make 5 groups, so letter 0 and 2 leading digits, as in "12aa". The remaining
    // digits are cut, not rounded; from 76 digits on the number is written out in full.
    const std::size_t letter = groups - 5;   // 16 to 18 digits are "aa"
    if (letter > static_cast<std::size_t>('t' - 'a')) return sign + number;
    return sign + number.substr(0, n - 3 * groups) + "a" + static_cast<char>('a' + letter);
}

std::string objExtend::toTimeHour(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0.0;
    const double magnitude = std::fabs(seconds);
    const double sign = seconds < 0 ? -1.0 : 1.0;
    // Whole days are dropped and seconds below a minute ignored: 5400 gives 1 hour and 30 minutes,
    // so 1.5 and "1.5H".
    const auto hours = static_cast<float>(sign * std::fmod(std::floor(magnitude / 3600.0), 24.0));
    const auto minutes = static_cast<float>(sign * std::fmod(std::floor(magnitude / 60.0), 60.0));
    const float value = hours + minutes / 60.f;
    const long long hundredths = std::llround(static_cast<double>(value) * 100.0);
    const long long whole = std::llabs(hundredths) / 100;
    const long long tenths = std::llabs(hundredths) / 10 % 10;
    const long long last = std::llabs(hundredths) % 10;
    std::string out = hundredths < 0 ? "-" : "";
    // A zero hour part is omitted, so 1800 seconds read ".5H" while two hours read "2.0H".
    if (whole != 0) out += std::to_string(whole);
    out += "." + std::to_string(tenths);
    if (last != 0) out += std::to_string(last);
    return out + "H";
}

std::string objExtend::RemoveRichTextTag(std::string_view text, std::string_view tag, bool isStart) {
    std::string out(text);
    const std::string name(tag);
    // Closing tags go in either case; isStart adds the opening ones.
    if (isStart) out = ReplaceAll(out, "<" + name + ">", "");
    return ReplaceAll(out, "</" + name + ">", "");
}

std::string objExtend::RemoveRichTextDynamicTag(std::string_view text, std::string_view tag) {
    const std::string opener = "<" + std::string(tag) + "=";
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t hit = text.find(opener, at);
        if (hit == std::string_view::npos) break;
        const std::size_t close = text.find('>', hit + opener.size());
        // An opener without a closing bracket ends the scan, and the text from it on is kept.
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, hit - at));
        at = close + 1;
    }
    out.append(text.substr(at));
    return ReplaceAll(out, "</" + std::string(tag) + ">", "");
}

std::string StringExtension::ReplaceStringBetween(std::string_view text, std::string_view a, std::string_view b,
                                                  std::string_view replacement) {
    const std::size_t first = text.find(a);
    if (first == std::string_view::npos) return std::string(text);
    const std::size_t from = first + a.size();
    const std::size_t to = text.find(b, from);
    if (to == std::string_view::npos || to == from) return std::string(text);
    // The piece found between the first markers is replaced wherever it occurs in the text: "[x]
    // x" with "y" gives "[y] y".
    return ReplaceAll(text, text.substr(from, to - from), replacement);
}

}  // namespace Plumvale
