/*
 * Writes a record as a JSON line or as compact bytes, and reads the compact bytes back. AppendLine
 * builds the JSON directly and turns to the nlohmann tree only when some text is not UTF-8. Encode
 * and Decode must agree field by field, since the bytes hold no field names or version, and
 * numbers are stored in the machine's own byte order.
 */
#include "RecordText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"

namespace Platform::Sdk::detail {
namespace {

void AppendNumber(std::string& out, double value) {
    // JSON has no NaN or infinity; null is also what the tree's dump writes for them.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    // The library's own conversion keeps the digits equal to the tree's dump: 1 is written as 1.0,
    // where std::to_chars would give 1.
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void AppendNumber(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// The tree's line, for text that is not UTF-8: its dump throws.
std::string TreeLine(double t, std::string_view kind, std::string_view name, const RecordParams& params) {
    nlohmann::ordered_json line = {{"t", t}, {"kind", kind}, {"name", name}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [key, value] : params) {
        nlohmann::ordered_json v;
        std::visit([&](const auto& x) { v = x; }, value);
        // Each parameter is a [key, value] pair in a list, so order and repeated keys survive.
        list.push_back(nlohmann::ordered_json::array({key, v}));
    }
    line["params"] = std::move(list);
    return line.dump() + '\n';
}

// Lengths and counts are four bytes wide, which the readers rely on; the text "ad" takes 4 + 2 = 6
// bytes.
void PutSize(std::string& out, std::size_t n) {
    const auto v = static_cast<std::uint32_t>(n);
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
void PutText(std::string& out, std::string_view text) {
    PutSize(out, text.size());
    out += text;
}
template <class T>
void PutRaw(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool GetRaw(std::string_view bytes, std::size_t& at, T& value) {
    // Subtracting avoids an overflow in at + size, but needs `at` to be no greater than the size
    // of bytes. The copy below works at any alignment.
    if (bytes.size() - at < sizeof value) return false;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return true;
}
bool GetText(std::string_view bytes, std::size_t& at, std::string& text) {
    std::uint32_t n = 0;
    if (!GetRaw(bytes, at, n) || bytes.size() - at < n) return false;
    text.assign(bytes.data() + at, n);
    at += n;
    return true;
}

}  // namespace

void AppendLine(std::string& out, double t, std::string_view kind, std::string_view name, const RecordParams& params) {
    // Remembers where this line begins, since `out` may already hold earlier lines that must
    // survive a fallback.
    const std::size_t start = out.size();
    out += "{\"t\":";
    AppendNumber(out, t);
    out += ",\"kind\":";
    bool utf8 = AppendJsonString(out, kind);
    out += ",\"name\":";
    // Once one text fails, the checks that follow stop further text from being added, as the line
    // will be thrown away.
    utf8 = utf8 && AppendJsonString(out, name);
    out += ",\"params\":[";
    bool first = true;
    for (auto param = params.begin(); utf8 && param != params.end(); ++param) {
        out += first ? "[" : ",[";
        first = false;
        utf8 = AppendJsonString(out, param->first);
        out += ',';
        if (const auto* text = std::get_if<std::string>(&param->second)) {
            utf8 = utf8 && AppendJsonString(out, *text);
        } else if (const auto* whole = std::get_if<std::int64_t>(&param->second)) {
            AppendNumber(out, *whole);
        } else {
            AppendNumber(out, std::get<double>(param->second));
        }
        out += ']';
    }
    out += "]}\n";
    if (utf8) return;
    // Cuts off the half-built line before the tree is tried, so a throw from its dump leaves `out`
    // as it was.
    out.resize(start);
    out += TreeLine(t, kind, name, params);
}

void Encode(std::string& out, const BackendRecord& record) {
    PutRaw(out, record.t);
    PutText(out, record.backend);
    PutText(out, record.kind);
    PutText(out, record.name);
    PutSize(out, record.params.size());
    for (const auto& [key, value] : record.params) {
        PutText(out, key);
        // The type byte is the position in the variant: 0 for a whole number, 1 for a double,
        // otherwise text. Reordering the variant's types would break Decode. A parameter "x"
        // holding a whole number takes 5 + 1 + 8 = 14 bytes.
        out += static_cast<char>(value.index());
        if (const auto* text = std::get_if<std::string>(&value)) {
            PutText(out, *text);
        } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
            PutRaw(out, *whole);
        } else {
            PutRaw(out, std::get<double>(value));
        }
    }
}

bool Decode(std::string_view bytes, std::size_t& at, BackendRecord& record) {
    std::uint32_t params = 0;
    // Reads in the order Encode wrote. On false, `at` and the record may already be partly
    // advanced, so neither should be used further.
    if (!GetRaw(bytes, at, record.t) || !GetText(bytes, at, record.backend) || !GetText(bytes, at, record.kind) ||
        !GetText(bytes, at, record.name) || !GetRaw(bytes, at, params)) {
        return false;
    }
    // A caller may pass the same record again, and its earlier parameters must not remain.
    record.params.clear();
    for (std::uint32_t i = 0; i < params; ++i) {
        std::string key;
        char type = 0;
        if (!GetText(bytes, at, key) || !GetRaw(bytes, at, type)) return false;
        if (type == 0) {
            std::int64_t v = 0;
            if (!GetRaw(bytes, at, v)) return false;
            record.params.emplace_back(std::move(key), v);
        } else if (type == 1) {
            double v = 0;
            if (!GetRaw(bytes, at, v)) return false;
            record.params.emplace_back(std::move(key), v);
        } else {
            std::string v;
            if (!GetText(bytes, at, v)) return false;
            record.params.emplace_back(std::move(key), std::move(v));
        }
    }
    return true;
}

}  // namespace Platform::Sdk::detail
