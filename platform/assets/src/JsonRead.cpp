#include "platform/assets/JsonRead.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace Platform {

namespace {

// Deeper text is left to the library's reader, which has no bound of its own.
constexpr int kQuickDepth = 128;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads plain text in one pass. Each step gives false where the text is not plain or not JSON;
// the caller then hands the whole text to the library's reader, so a false never has to say why.
class QuickReader {
public:
    explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Read(nlohmann::json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    const char* p_;
    const char* end_;

    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool At(char c) const { return p_ != end_ && *p_ == c; }
    bool Word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    bool Value(nlohmann::json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                if (!Word("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!Word("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!Word("null")) return false;
                out = nullptr;
                return true;
            default: return Number(out);
        }
    }

    bool String(std::string& out) {
        ++p_;  // the opening quote
        const char* start = p_;
        for (; p_ != end_; ++p_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.assign(start, p_);
                ++p_;
                return true;
            }
            // Escapes, control characters and UTF-8 (which needs checking) are the library's.
            if (c == '\\' || c < 0x20 || c >= 0x80) return false;
        }
        return false;
    }

    // An object's or array's items up to `close`, each read by `item`.
    template <class ReadItem>
    bool Items(char close, int depth, ReadItem item) {
        if (depth > kQuickDepth) return false;
        ++p_;
        SkipSpace();
        if (At(close)) {
            ++p_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (!item()) return false;
            SkipSpace();
            if (At(',')) {
                ++p_;
                continue;
            }
            if (!At(close)) return false;
            ++p_;
            return true;
        }
    }

    bool Object(nlohmann::json& out, int depth) {
        out = nlohmann::json::object();
        auto& members = out.get_ref<nlohmann::json::object_t&>();
        return Items('}', depth, [&] {
            if (!At('"')) return false;
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (!At(':')) return false;
            ++p_;
            SkipSpace();
            // A key given twice keeps its last value, as with the library's reader.
            return Value(members[std::move(key)], depth);
        });
    }

    bool Array(nlohmann::json& out, int depth) {
        out = nlohmann::json::array();
        auto& items = out.get_ref<nlohmann::json::array_t&>();
        return Items(']', depth, [&] { return Value(items.emplace_back(), depth); });
    }

    // JSON's number grammar. As with the library: an integer is unsigned unless negative, and
    // one out of range of 64 bits is read as floating point.
    bool Number(nlohmann::json& out) {
        const char* start = p_;
        const char* q = p_;
        if (q != end_ && *q == '-') ++q;
        if (q == end_ || !IsDigit(*q)) return false;
        if (*q == '0') {
            ++q;
        } else {
            while (q != end_ && IsDigit(*q)) ++q;
        }
        bool integral = true;
        if (q != end_ && *q == '.') {
            integral = false;
            ++q;
            if (q == end_ || !IsDigit(*q)) return false;
            while (q != end_ && IsDigit(*q)) ++q;
        }
        if (q != end_ && (*q == 'e' || *q == 'E')) {
            integral = false;
            ++q;
            if (q != end_ && (*q == '+' || *q == '-')) ++q;
            if (q == end_ || !IsDigit(*q)) return false;
            while (q != end_ && IsDigit(*q)) ++q;
        }
        p_ = q;
        if (integral) {
            if (*start == '-') {
                std::int64_t value = 0;
                const auto [end, ec] = std::from_chars(start, q, value);
                if (ec == std::errc() && end == q) {
                    out = value;
                    return true;
                }
            } else {
                std::uint64_t value = 0;
                const auto [end, ec] = std::from_chars(start, q, value);
                if (ec == std::errc() && end == q) {
                    out = value;
                    return true;
                }
            }
        }
        // Out of range (too large, or too small to keep its digits) is the library's to judge.
        double value = 0;
        const auto [end, ec] = std::from_chars(start, q, value);
        if (ec != std::errc() || end != q) return false;
        out = value;
        return true;
    }
};

}  // namespace

nlohmann::json ParseJsonText(std::string_view text) {
    nlohmann::json tree;
    if (QuickReader(text).Read(tree)) return tree;
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace Platform
