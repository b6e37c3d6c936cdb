#pragma once
// The serializable asset base: an editor-authored data object that lives outside the scenes,
// is owned through std::shared_ptr and is shared by whoever references it. Loading it from JSON
// reads its fields and then runs its after-load hook, which is where an asset restores what the
// stored form cannot hold directly (dictionaries, polymorphic members) or registers itself.
// Every load runs the hook again, also on an asset that was loaded before.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform {

class SerializableAsset {
public:
    virtual ~SerializableAsset() = default;
    SerializableAsset(const SerializableAsset&) = delete;
    SerializableAsset& operator=(const SerializableAsset&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Reads the asset's fields from its data; a field that is missing keeps its value.
    virtual void ReadFields(const nlohmann::json& /*data*/) {}
    // Before-save hook; nothing saves assets while the game runs.
    virtual void OnBeforeSerialize() {}
    // After-load hook: runs each time LoadFromJson has read the fields.
    virtual void OnAfterDeserialize() {}

protected:
    SerializableAsset() = default;

    // Reads `key` of `data` into `field`. A missing key leaves the field alone; a value that does
    // not fit the field (wrong type, out of range, a fraction for a whole number) logs one error
    // naming the asset and the key and leaves the field alone too. Returns whether it was set.
    template <class V>
    bool ReadField(const nlohmann::json& data, std::string_view key, V& field) const;

private:
    void LogBadField(std::string_view key) const;
    std::string name_;
};

// Reads `data` into the asset, then runs its after-load hook. Returns false with one error line,
// the hook not run, when `data` is not a JSON object or ReadFields fails on it.
bool LoadFromJson(SerializableAsset& asset, const nlohmann::json& data);
// The same from JSON text; text that does not parse or nests deeper than kMaxJsonDepth is one
// error line and a false.
bool LoadFromJsonText(SerializableAsset& asset, std::string_view text);

// A new asset of type T; nullptr, with one error line, when `data` does not load.
template <class T>
std::shared_ptr<T> LoadAsset(const nlohmann::json& data, std::string name = {}) {
    static_assert(std::is_base_of_v<SerializableAsset, T>);
    auto asset = std::make_shared<T>();
    asset->SetName(std::move(name));
    if (!LoadFromJson(*asset, data)) return nullptr;
    return asset;
}

// --- field reading ----------------------------------------------------------------------------

namespace detail {

// Whether nlohmann can read a V at all (false for records without a from_json).
template <class V>
concept JsonReadable = requires(const nlohmann::json& j) { j.template get<V>(); };

template <class V>
struct IsList : std::false_type {};
template <class E, class A>
struct IsList<std::vector<E, A>> : std::true_type {};

template <class V>
bool JsonFits(const nlohmann::json& value) {
    if constexpr (std::is_same_v<V, bool>) {
        return value.is_boolean();
    } else if constexpr (std::is_integral_v<V>) {
        if (value.is_number_unsigned()) {
            return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<V>::max());
        }
        if (!value.is_number_integer()) return false;
        const auto v = value.get<std::int64_t>();
        if constexpr (std::is_signed_v<V>) {
            return v >= static_cast<std::int64_t>(std::numeric_limits<V>::min()) &&
                   v <= static_cast<std::int64_t>(std::numeric_limits<V>::max());
        } else {
            return v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<V>::max());
        }
    } else if constexpr (std::is_floating_point_v<V>) {
        // A number past the type's range would become an infinity.
        if (!value.is_number()) return false;
        const double v = value.get<double>();
        return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<V>::max());
    } else if constexpr (std::is_same_v<V, std::string>) {
        return value.is_string();
    } else if constexpr (IsList<V>::value) {
        // Each element as a field of its own: nlohmann would cut a fraction or an out-of-range
        // number to the element type (a huge one is undefined behaviour).
        if (!value.is_array()) return false;
        return std::all_of(value.begin(), value.end(),
                           [](const nlohmann::json& element) { return JsonFits<typename V::value_type>(element); });
    } else {
        return true;  // records read themselves and may throw, which counts as not fitting
    }
}

}  // namespace detail

template <class V>
bool SerializableAsset::ReadField(const nlohmann::json& data, std::string_view key, V& field) const {
    static_assert(detail::JsonReadable<V>, "the field's type has no from_json");
    if (!data.is_object()) return false;
    const auto it = data.find(key);
    if (it == data.end()) return false;
    if (!detail::JsonFits<V>(*it)) {
        LogBadField(key);
        return false;
    }
    try {
        V value = it->template get<V>();
        field = std::move(value);
        return true;
    } catch (const nlohmann::json::exception&) {
        LogBadField(key);
        return false;
    }
}

}  // namespace Platform
