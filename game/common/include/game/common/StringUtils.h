#pragma once
// Text helpers of the extension library: whole-number parsing, short amounts ("1.2K", "3aa") and
// their expansion, hour texts, rich-text tag removal, and copying a record field by field.
// Numbers use the invariant culture.

#include <string>
#include <string_view>

#include "game/common/RecordFields.h"

namespace Plumvale {

struct StringUtils {
    // The text as a whole number: an optional sign and white space around the digits; 0 when
    // the text is empty, not a whole number, or outside the int range. Never fails.
    static int toInt(std::string_view text);
    // The text with every space character removed.
    static std::string clearWhiteSpace(std::string_view text);
};

struct objExtend {
    // Spaces removed, then a short amount expanded to plain digits: "K", "M", "B", "T" add 3, 6, 9
    // and 12 zeros, "aa" to "at" add 15 to 72; digits after the point count against the zeros
    // ("1.5K" -> "1500") and digits beyond them are cut. A text without a known suffix keeps its
    // characters, with a fraction dropped.
    static std::string clearDot(std::string_view text);
    // The amount of `text` (after clearDot) written short: plain digits below 1000, "0.#K" for 4 to
    // 6 digits, "0.##M", "0.##B", "0.###T" up to 15 digits, then the leading group of thousands and
    // "aa" to "at". A text that is not a whole number, or a number beyond "at", comes back as its
    // plain text.
    static std::string ToKMBTA(std::string_view text);
    // The hour part of the duration (days not counted) plus its minutes / 60, formatted ".0#",
    // followed by "H": 5400 s gives "1.5H", 1800 s gives ".5H".
    static std::string toTimeHour(double seconds);
    // With isStart, removes every "<tag>" and then every "</tag>"; without, every "</tag>".
    static std::string RemoveRichTextTag(std::string_view text, std::string_view tag, bool isStart);
    // Removes every opener "<tag=...>" (up to its next ">") and then every "</tag>". An opener
    // with no ">" after it is left as it stands.
    static std::string RemoveRichTextDynamicTag(std::string_view text, std::string_view tag);
    // Copies every field of the record's field table from source to target.
    template <FieldTableRecord R>
    static void CopyAllTo(const R& source, R& target) {
        for (const auto& field : R::Fields().fields()) field.copy(source, target);
    }
};

struct StringExtension {
    // Replaces every occurrence of the text between the first `a` and the first `b` after it
    // (ordinal search) with `replacement`. Unchanged when either is missing or nothing is between.
    static std::string ReplaceStringBetween(std::string_view text, std::string_view a, std::string_view b,
                                            std::string_view replacement);
};

}  // namespace Plumvale
