#pragma once
// The shared enums of the game's assets. Values are the stored and compared numbers; each has
// one ToString giving the exact enum name.

#include <optional>

namespace Plumvale {

// Head is the hat (head accessory), HeadOnly the head itself.
enum class BodyPart { Head = 1, Eyes = 2, Mouth = 3, Accessories = 4, Body = 5, HeadOnly = 0 };
enum class UseType { Free = 0, Gold = 1, Ads = 2 };
// Flags an entry may combine.
enum class UnlockType { Gold = 2, Ads = 4, Popup = 8 };
enum class Rank { Rank_1 = 0, Rank_2 = 1, Rank_3 = 2 };
enum class FoodType { Soft = 0, Solid = 1, Liquid = 2 };

constexpr UnlockType operator|(UnlockType a, UnlockType b) {
    return static_cast<UnlockType>(static_cast<int>(a) | static_cast<int>(b));
}
// The flags `a` and `b` share, as a number (0 when none).
constexpr int operator&(UnlockType a, UnlockType b) { return static_cast<int>(a) & static_cast<int>(b); }
constexpr bool HasFlag(UnlockType value, UnlockType flag) { return (value & flag) != 0; }

const char* ToString(BodyPart value);
const char* ToString(UseType value);
const char* ToString(Rank value);
const char* ToString(FoodType value);

// The enum of a stored number; nullopt when no value has that number. UnlockType accepts any
// combination of its flags, 0 included.
std::optional<BodyPart> BodyPartFromInt(int value);
std::optional<UseType> UseTypeFromInt(int value);
std::optional<UnlockType> UnlockTypeFromInt(int value);
std::optional<Rank> RankFromInt(int value);
std::optional<FoodType> FoodTypeFromInt(int value);

}  // namespace Plumvale
