#pragma once
// The field table of a record type: its fields by name, each with a setter from a text cell and a
// copier. It stands in for reflection for the CSV reader and for objExtend::CopyAllTo. A cell
// that does not convert to its field's type, a number out of the field's range included, throws
// CsvConversionError naming the field and the cell; nothing guesses a value.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Plumvale {

class CsvConversionError : public std::runtime_error {
public:
    CsvConversionError(std::string field, std::string cell, const std::string& why);
    const std::string& field() const { return field_; }
    const std::string& cell() const { return cell_; }
    const std::string& why() const { return why_; }

private:
    std::string field_;
    std::string cell_;
    std::string why_;
};

// One member name of an enumeration, for enumeration fields.
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

namespace csv {

// The cell converters behind the field setters. Each throws CsvConversionError.
// Whole numbers: optional sign, white space around; with `allowPoint`, a cell holding "." is read
// as a float and rounded to the nearest whole number, halves to even.
std::int64_t ParseWhole(std::string_view field, std::string_view cell, std::int64_t min, std::int64_t max,
                        const char* typeName, bool allowPoint);
// Floats: sign, "," group separators, a "." point, an exponent, "NaN" and "Infinity".
double ParseFloat(std::string_view field, std::string_view cell, bool single);
// "True" or "False", any case, white space around.
bool ParseBool(std::string_view field, std::string_view cell);
// Member names (several joined by "," combine their bits) or a number.
std::int64_t ParseEnum(std::string_view field, std::string_view cell,
                       const std::vector<std::pair<std::string_view, std::int64_t>>& names, std::int64_t min,
                       std::int64_t max);
// The cell split on ",", empty parts kept.
std::vector<std::string_view> SplitList(std::string_view cell);
// ASCII letters lowered, digits kept, everything else dropped.
std::string Normalize(std::string_view header);

template <class T>
constexpr bool kWhole = std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>;

template <class T>
constexpr const char* WholeName() {
    if constexpr (std::is_same_v<T, std::int16_t>) return "16-bit";
    else if constexpr (std::is_same_v<T, std::int32_t>) return "32-bit";
    else return "64-bit";
}

template <class T>
T Convert(std::string_view field, std::string_view cell, bool allowPoint) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(cell);
    } else if constexpr (std::is_same_v<T, bool>) {
        return ParseBool(field, cell);
    } else if constexpr (kWhole<T>) {
        return static_cast<T>(ParseWhole(field, cell, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                         WholeName<T>(), allowPoint));
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        return static_cast<T>(ParseFloat(field, cell, std::is_same_v<T, float>));
    } else {
        static_assert(sizeof(T) == 0, "a CSV field is a text, bool, 16/32/64-bit int, float, double, enum or a list of them");
    }
}

template <class E>
E ConvertEnum(std::string_view field, std::string_view cell, std::span<const EnumName<E>> names) {
    using U = std::underlying_type_t<E>;
    std::vector<std::pair<std::string_view, std::int64_t>> table;
    for (const auto& n : names) table.emplace_back(n.name, static_cast<std::int64_t>(static_cast<U>(n.value)));
    // Bounds in 64 signed bits: an unsigned 64-bit enumeration reads up to INT64_MAX.
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<U>::max()) > static_cast<std::uint64_t>(INT64_MAX)
                             ? INT64_MAX
                             : static_cast<std::int64_t>(std::numeric_limits<U>::max());
    return static_cast<E>(static_cast<U>(ParseEnum(field, cell, table, std::numeric_limits<U>::min(), max)));
}

// A list cell, element by element; an element's error names the whole cell.
template <class T, class Convert>
std::vector<T> ConvertList(std::string_view field, std::string_view cell, Convert&& convert) {
    std::vector<T> list;
    for (std::string_view part : SplitList(cell)) {
        try {
            list.push_back(convert(part));
        } catch (const CsvConversionError& e) {
            throw CsvConversionError(std::string(field), std::string(cell), "has an element \"" + e.cell() + "\" that " + e.why());
        }
    }
    return list;
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

}  // namespace csv

// The fields of record type R that the reader fills, by name.
template <class R>
class RecordFields {
public:
    struct Field {
        std::string name;
        std::function<void(R&, std::string_view)> set;  // from a non-empty cell
        std::function<void(const R&, R&)> copy;
    };

    // A text, bool, whole-number or float field, or a list of them.
    template <class V>
    RecordFields& Add(std::string name, V R::*member) {
        Field f{name, {}, Copier(member)};
        if constexpr (csv::IsVector<V>::value) {
            using T = typename V::value_type;
            f.set = [member, name](R& r, std::string_view cell) {
                r.*member = csv::ConvertList<T>(name, cell, [&](std::string_view part) { return csv::Convert<T>(name, part, false); });
            };
        } else {
            f.set = [member, name](R& r, std::string_view cell) { r.*member = csv::Convert<V>(name, cell, true); };
        }
        fields_.push_back(std::move(f));
        return *this;
    }

    // An enumeration field, read through its member names.
    template <class E>
        requires std::is_enum_v<E>
    RecordFields& Add(std::string name, E R::*member, std::span<const EnumName<E>> names) {
        std::vector<EnumName<E>> kept(names.begin(), names.end());
        Field f{name, {}, Copier(member)};
        f.set = [member, name, kept](R& r, std::string_view cell) {
            r.*member = csv::ConvertEnum<E>(name, cell, kept);
        };
        fields_.push_back(std::move(f));
        return *this;
    }

    // A list of enumeration values.
    template <class E>
        requires std::is_enum_v<E>
    RecordFields& Add(std::string name, std::vector<E> R::*member, std::span<const EnumName<E>> names) {
        std::vector<EnumName<E>> kept(names.begin(), names.end());
        Field f{name, {}, Copier(member)};
        f.set = [member, name, kept](R& r, std::string_view cell) {
            r.*member = csv::ConvertList<E>(name, cell, [&](std::string_view part) {
                return csv::ConvertEnum<E>(name, part, std::span<const EnumName<E>>(kept));
            });
        };
        fields_.push_back(std::move(f));
        return *this;
    }

    const std::vector<Field>& fields() const { return fields_; }

private:
    template <class V>
    static std::function<void(const R&, R&)> Copier(V R::*member) {
        return [member](const R& from, R& to) { to.*member = from.*member; };
    }
    std::vector<Field> fields_;
};

// A record type with a field table: `static const RecordFields<R>& Fields()`.
template <class R>
concept FieldTableRecord = std::default_initializable<R> && requires {
    { R::Fields() } -> std::same_as<const RecordFields<R>&>;
};

}  // namespace Plumvale
