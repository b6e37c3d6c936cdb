#pragma once
// The home screen's cross-promotion tile: one other game from the remote list "other_games"
// (a JSON array of GameInfo; only the first is used), its name, its icon downloaded from the web
// and a tap that opens its link. The tile stays hidden until the icon has arrived. It writes to
// the engine's logger without the services tag.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// One promoted game, also the JSON record (exactly these property names).
struct GameInfo {
    std::string name;
    std::string image_url;
    std::string link;
    friend bool operator==(const GameInfo&, const GameInfo&) = default;
};

// The games of a JSON list of GameInfo records, or nullopt with `error` saying why the text is
// not one (bad JSON, nested too deeply, not an array, an element that is not such a record).
std::optional<std::vector<GameInfo>> ParseGameList(const std::string& text, std::string& error);

// An empty holder (no behaviour).
class ListOtherGame : public Platform::Behaviour {
public:
    ListOtherGame() = default;
    ListOtherGame(const ListOtherGame&) = default;
};

class OtherGame : public Platform::Behaviour {
public:
    static constexpr const char* kRemoteKey = "other_games";

    // Editor references.
    Platform::Ref<Platform::GameObject> ObjOtherGame;  // the tile, shown once the icon arrived
    Platform::Ref<Platform::RawImage> gameIcon;
    Platform::Ref<Platform::Button> btnGame;
    Platform::Ref<Platform::Text> txtName;

    // Replaced from the remote list before any use.
    std::string urlIcon = "https://images.plumvale.example/promo/icon.png";
    std::string urlGame = "https://play.google.com/store/apps/details?id=com.plumvale.partner";

    OtherGame() = default;
    OtherGame(const OtherGame&) = default;

    // Reads the remote list and starts the icon download (once, before the first frame).
    void Start() override;
    void OnDestroy() override { Dispose(); }

    // Opens urlGame once the tile is live; before that, nothing. A link that is not a web page
    // or a store link is refused with one line.
    void OnClickBtnGame();
    // Destroys the downloaded icon.
    void Dispose();

    bool initDone() const { return initDone_; }
    const Platform::Ref<Platform::Texture2D>& texture() const { return _texture; }

private:
    void Initialized();
    // Downloads urlIcon and, when it arrives, shows it and makes the tile live. Runs detached, so
    // it tests the tile after every wait: a tile gone meanwhile is left alone.
    static Platform::Routine InitTexture(Platform::Ref<OtherGame> self, std::string url);

    Platform::Ref<Platform::Texture2D> _texture;
    bool initDone_ = false;
};

}  // namespace Plumvale
