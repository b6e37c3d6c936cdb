#include "RecordText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

namespace Platform::Sdk::detail {
namespace {

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool AllAscii(const BackendRecord& record) {
    if (!IsAscii(record.kind) || !IsAscii(record.name)) return false;
    for (const auto& [key, value] : record.params) {
        if (!IsAscii(key)) return false;
        if (const auto* text = std::get_if<std::string>(&value); text && !IsAscii(*text)) return false;
    }
    return true;
}

// The JSON writer's escapes for ASCII text: quote, backslash, the short control escapes and
// \u00xx for the other control characters.
void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void AppendNumber(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// Non-ASCII text goes through the tree, which checks it is UTF-8 (and throws as before if not).
std::string TreeLine(const BackendRecord& record) {
    nlohmann::ordered_json line = {{"t", record.t}, {"kind", record.kind}, {"name", record.name}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [key, value] : record.params) {
        nlohmann::ordered_json v;
        std::visit([&](const auto& x) { v = x; }, value);
        list.push_back(nlohmann::ordered_json::array({key, v}));
    }
    line["params"] = std::move(list);
    return line.dump() + '\n';
}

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

void AppendLine(std::string& out, const BackendRecord& record) {
    if (!AllAscii(record)) {
        out += TreeLine(record);
        return;
    }
    out += "{\"t\":";
    AppendNumber(out, record.t);
    out += ",\"kind\":";
    AppendString(out, record.kind);
    out += ",\"name\":";
    AppendString(out, record.name);
    out += ",\"params\":[";
    bool first = true;
    for (const auto& [key, value] : record.params) {
        out += first ? "[" : ",[";
        first = false;
        AppendString(out, key);
        out += ',';
        if (const auto* text = std::get_if<std::string>(&value)) {
            AppendString(out, *text);
        } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
            AppendNumber(out, *whole);
        } else {
            AppendNumber(out, std::get<double>(value));
        }
        out += ']';
    }
    out += "]}\n";
}

void Encode(std::string& out, const BackendRecord& record) {
    PutRaw(out, record.t);
    PutText(out, record.backend);
    PutText(out, record.kind);
    PutText(out, record.name);
    PutSize(out, record.params.size());
    for (const auto& [key, value] : record.params) {
        PutText(out, key);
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
    if (!GetRaw(bytes, at, record.t) || !GetText(bytes, at, record.backend) || !GetText(bytes, at, record.kind) ||
        !GetText(bytes, at, record.name) || !GetRaw(bytes, at, params)) {
        return false;
    }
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
