#pragma once
// Array and list helpers of the extension library. "Empty" elements are the null ones of
// nullable element types (gone Refs, null pointers, empty shared pointers and optionals); values
// of other types are never empty. A missing array is a null pointer to it.

#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Device.h"

namespace Plumvale {

namespace detail {

template <class T>
struct Nullable : std::false_type {};
template <class T>
struct Nullable<T*> : std::true_type {};
template <class T>
struct Nullable<Platform::Ref<T>> : std::true_type {};
template <class T>
struct Nullable<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct Nullable<std::optional<T>> : std::true_type {};

template <class T>
bool IsEmptyElement(const T& element) {
    if constexpr (Nullable<T>::value) {
        return !element;
    } else {
        return false;
    }
}

// What a search hands back: the element itself for nullable types (empty when none matched),
// else an optional.
template <class T>
using Found = std::conditional_t<Nullable<T>::value, T, std::optional<T>>;

}  // namespace detail

struct ArrayExtension {
    // The first non-empty element, in order, that satisfies the predicate; nothing when none does.
    template <class T, class Pred>
    static detail::Found<T> Find(const std::vector<T>& array, Pred&& predicate) {
        for (const T& element : array) {
            if (!detail::IsEmptyElement(element) && predicate(element)) return element;
        }
        return detail::Found<T>{};
    }
    template <class T, class Pred>
    static detail::Found<T> Find(const std::vector<T>* array, Pred&& predicate) {
        if (!array) return detail::Found<T>{};
        return Find(*array, std::forward<Pred>(predicate));
    }

    // The non-empty elements that satisfy the predicate, in order; empty for a missing array.
    template <class T, class Pred>
    static std::vector<T> FindAll(const std::vector<T>& array, Pred&& predicate) {
        std::vector<T> out;
        for (const T& element : array) {
            if (!detail::IsEmptyElement(element) && predicate(element)) out.push_back(element);
        }
        return out;
    }
    template <class T, class Pred>
    static std::vector<T> FindAll(const std::vector<T>* array, Pred&& predicate) {
        if (!array) return {};
        return FindAll(*array, std::forward<Pred>(predicate));
    }

    // Replaces the array with a copy that has the item appended.
    template <class T>
    static void AddTo(T item, std::vector<T>& array) {
        std::vector<T> copy = array;
        copy.push_back(std::move(item));
        array = std::move(copy);
    }

    // From position `start`, the elements that satisfy `match`, up to (not including) the first
    // element that satisfies `stop`.
    template <class T, class Match, class Stop>
    static std::vector<T> FindAllUntil(const std::vector<T>& list, std::size_t start, Match&& match, Stop&& stop) {
        std::vector<T> out;
        for (std::size_t i = start; i < list.size(); ++i) {
            if (stop(list[i])) break;
            if (match(list[i])) out.push_back(list[i]);
        }
        return out;
    }

    // The matching elements in order, at most `quantity` of them when quantity > 0.
    template <class T, class Pred>
    static std::vector<T> FindQuantity(const std::vector<T>& list, int quantity, Pred&& predicate) {
        std::vector<T> out;
        for (const T& element : list) {
            if (quantity > 0 && static_cast<int>(out.size()) >= quantity) break;
            if (predicate(element)) out.push_back(element);
        }
        return out;
    }

    // A copy without the first occurrence of the element (an unchanged copy when it is absent).
    template <class T>
    static std::vector<T> Remove(const std::vector<T>& array, const T& element) {
        std::vector<T> copy = array;
        for (auto it = copy.begin(); it != copy.end(); ++it) {
            if (*it == element) {
                copy.erase(it);
                break;
            }
        }
        return copy;
    }

    // A copy without the element at `index` (an unchanged copy when there is none).
    template <class T>
    static std::vector<T> RemoveAt(const std::vector<T>& array, std::size_t index) {
        std::vector<T> copy = array;
        if (index < copy.size()) copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(index));
        return copy;
    }

    // Fisher-Yates in place with the engine's random source: from the last position down, the
    // element at n - 1 swaps with one at a uniform position in [0, n).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t n = list.size(); n > 1; --n) {
            const auto k = static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(n)));
            std::swap(list[k], list[n - 1]);
        }
    }

    // Appends each element of `array` (skipping those already in `list` when checkExist) and
    // calls the callback, when there is one, with each element added.
    template <class T>
    static void addFromList(std::vector<T>& list, const std::vector<T>& array, const std::function<void(const T&)>& callback,
                            bool checkExist) {
        for (const T& element : array) {
            if (checkExist && ArrayExtension::checkExist(list, element)) continue;
            list.push_back(element);
            if (callback) callback(element);
        }
    }

    // Whether the array holds the same object (equal Refs and pointers; equal values).
    template <class T>
    static bool checkExist(const std::vector<T>& array, const T& element) {
        for (const T& e : array) {
            if (e == element) return true;
        }
        return false;
    }

    // Position of the first same object; -1 when absent.
    template <class T>
    static int findIndex(const std::vector<T>& array, const T& element) {
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (array[i] == element) return static_cast<int>(i);
        }
        return -1;
    }
    // Position of the first equal text; 0 (not -1) when absent, as callers of the text form expect.
    static int findIndex(const std::vector<std::string>& array, std::string_view text);

    // The first value with the smallest distance to target; INT_MAX for an empty collection.
    static int ClosestTo(const std::vector<int>& values, int target);
};

}  // namespace Plumvale
