#pragma once
// The party screen's templates and the assets the scenes share with it.

#include <memory>

#include "game/screens/HomeUIController.h"

namespace Plumvale::Content {

// Registers "UI/ScreenPartyMonsters" and its sub-templates, the theme decorations
// ("Party/Themes/...") and slot effects ("VFX/Party/...") the theme collection names, and the
// party playlists "party_sound_1" to "party_sound_6".
void RegisterPartyTemplates();

// The one claim event of the run: raised when collection gift coins have landed, heard by the
// home screen's notice and the party's coin counter. Made with the engine, not with a scene.
std::shared_ptr<ClaimCoinCollectionEvent> ClaimCoinCollectionEventAsset();

}  // namespace Plumvale::Content
