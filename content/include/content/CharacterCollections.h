#pragma once
// The second collection view as a scene of its own.

namespace Plumvale::Content {

// The "CharacterCollections" scene: the panel with its room grid ("ListCharacter", cells named
// "Room<position>"), the counter "TxtCount", the coins "TxtCoin", the theme background and
// decoration, and the stage with the main slot and eight look slots ("Slot0" to "Slot7").
// Played first, it makes the services and the game manager itself; no scene of the game loads it.
void BuildCharacterCollections();

}  // namespace Plumvale::Content
