#pragma once
// The two cross-promotion pieces of the home screen, as the editor places them.

#include "platform/engine/GameObject.h"

namespace Plumvale::Content {

// The game's own tile ("OtherGame" holding the hidden "TileOtherGame"), left of the monster.
void BuildOtherGameTile(const Platform::Ref<Platform::GameObject>& canvas);
// The services layer's rotating button ("OtherGames" holding the hidden "BtnOtherGames"), top
// left; it has no default game, so it shows only once a remote game's icon has arrived.
void BuildOtherGamesButton(const Platform::Ref<Platform::GameObject>& canvas);

}  // namespace Plumvale::Content
