#pragma once
// The party pickers as the editor authors them, and a small scene that opens them on their own.

#include "platform/engine/Resources.h"

namespace Plumvale {
class ScreenPartyMonsters;
}

namespace Plumvale::Content {

// "UI/PopupSelectTheme" and "UI/PopupSelectMusic": a hidden picker with its list, its cell
// prototype and its Done button ("BtnThemeDone", "BtnMusicDone"). Cells name themselves after
// what they show, so a script can tap them: "Theme<id>" with "BtnThemeSelect<id>",
// "BtnThemeCoin<id>" and "BtnThemeAds<id>", or "ThemeNative" for a native-ad cell; the same with
// "Music". The party screen takes them as its picker templates.
Platform::Template PopupSelectThemeTemplate();
Platform::Template PopupSelectMusicTemplate();

// Gives the party screen its picker templates and its picker hooks: the pickers it makes are
// shown with the screen's background and coin counter as their hooks, and hidden. Call it where
// the screen's template is built.
void WirePartyPickers(Platform::Ref<ScreenPartyMonsters> screen);

// The "PartyPickers" scene: a party room reduced to what the pickers touch (the background and
// its theme name "TxtTheme", the coin counter "TxtCoin", the music player) and the two picker
// buttons "BtnTheme" and "BtnMusic". Played first, it makes the services and the game manager
// itself.
void BuildPartyPickers();

}  // namespace Plumvale::Content
