#pragma once
// Reading helpers for the asset records: a present key of the wrong type throws, a missing key
// keeps the field, so one bad entry can be skipped with one line and the rest kept.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/data/Enums.h"
#include "platform/engine/Math.h"

namespace Plumvale::detail {

template <class V>
void Opt(const nlohmann::json& j, std::string_view key, V& field) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<V, std::string>) {
        // A null reference is no reference.
        if (it->is_null()) {
            field.clear();
            return;
        }
    }
    if constexpr (std::is_same_v<V, bool>) {
        if (!it->is_boolean()) throw std::invalid_argument("\"" + std::string(key) + "\" is not a truth value");
    } else if constexpr (std::is_integral_v<V>) {
        if (!it->is_number_integer()) throw std::invalid_argument("\"" + std::string(key) + "\" is not a whole number");
    }
    field = it->template get<V>();
}

template <class E>
void OptEnum(const nlohmann::json& j, std::string_view key, E& field, std::optional<E> (*fromInt)(int)) {
    int raw = static_cast<int>(field);
    Opt(j, key, raw);
    const auto value = fromInt(raw);
    if (!value) throw std::invalid_argument("\"" + std::string(key) + "\" has no value " + std::to_string(raw));
    field = *value;
}

inline void OptVector2(const nlohmann::json& j, std::string_view key, Platform::Vector2& field) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_object()) throw std::invalid_argument("\"" + std::string(key) + "\" is not an {x, y} object");
    Opt(*it, "x", field.x);
    Opt(*it, "y", field.y);
}

// The array under `key`, or nullptr when it is missing; throws when it is not an array.
inline const nlohmann::json* OptArray(const nlohmann::json& j, std::string_view key) {
    const auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_array()) throw std::invalid_argument("\"" + std::string(key) + "\" is not an array");
    return &*it;
}

}  // namespace Plumvale::detail
