/*
 * Converts the game's enums to their names and checks plain integers before they become enum
 * values. The data readers hand the FromInt functions to their enum parsing, so a number from an
 * asset is tested here before the cast. A name lookup answers with empty text for a value outside
 * its cases, and a refused integer comes back as nullopt.
 */
#include "game/data/Enums.h"

namespace Plumvale {

const char* ToString(BodyPart value) {
    switch (value) {
        case BodyPart::Head: return "Head";
        case BodyPart::Eyes: return "Eyes";
        case BodyPart::Mouth: return "Mouth";
        case BodyPart::Accessories: return "Accessories";
        case BodyPart::Body: return "Body";
        case BodyPart::HeadOnly: return "HeadOnly";
    }
    return "";
}

const char* ToString(UseType value) {
    switch (value) {
        case UseType::Free: return "Free";
        case UseType::Gold: return "Gold";
        case UseType::Ads: return "Ads";
    }
    return "";
}

const char* ToString(Rank value) {
    switch (value) {
        case Rank::Rank_1: return "Rank_1";
        case Rank::Rank_2: return "Rank_2";
        case Rank::Rank_3: return "Rank_3";
    }
    return "";
}

const char* ToString(FoodType value) {
    switch (value) {
        case FoodType::Soft: return "Soft";
        case FoodType::Solid: return "Solid";
        case FoodType::Liquid: return "Liquid";
    }
    return "";
}

std::optional<BodyPart> BodyPartFromInt(int value) {
    // The limits are written by hand and match the six parts named above, 0 to 5; a new part needs
    // both places changed.
    if (value < 0 || value > 5) return std::nullopt;
    return static_cast<BodyPart>(value);
}
std::optional<UseType> UseTypeFromInt(int value) {
    if (value < 0 || value > 2) return std::nullopt;
    return static_cast<UseType>(value);
}
std::optional<UnlockType> UnlockTypeFromInt(int value) {
    // These values are bit flags, so combinations pass: 6 is 2 and 4 together, and 0 is no flag. 1
    // and 16 have a bit outside the mask and are refused, as is a negative number because of its
    // sign bit.
    constexpr int kAll = 2 | 4 | 8;
    if ((value & ~kAll) != 0) return std::nullopt;
    return static_cast<UnlockType>(value);
}
std::optional<Rank> RankFromInt(int value) {
    if (value < 0 || value > 2) return std::nullopt;
    return static_cast<Rank>(value);
}
std::optional<FoodType> FoodTypeFromInt(int value) {
    if (value < 0 || value > 2) return std::nullopt;
    return static_cast<FoodType>(value);
}

}  // namespace Plumvale
