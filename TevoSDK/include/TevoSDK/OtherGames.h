#pragma once
// The services layer's cross-promotion button: the name and icon of one promoted game at a time,
// rotating every timeRefresh seconds (at least 15); a tap logs "other_game_click" to the
// analytics back end and opens the shown game's link. The list starts with the editor's default
// game; once remote configuration is ready, "cf_other_games" (a JSON array of records with
// "name", "image_url" and "link") adds games and their icons are downloaded one at a time. The
// button shows only while some game has an icon.
//
// Place the component on an object that stays active and let objOtherGame be a child of it: the
// rotation runs in Update.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UI.h"

namespace Tevo {

struct GameInfo {
    std::string name;
    std::string image_url;
    std::string link;
    Platform::Ref<Platform::Texture2D> texture;
    // Destroys the texture.
    void Dispose();
};

class OtherGames : public Platform::Behaviour {
public:
    static constexpr const char* kRemoteKey = "cf_other_games";
    static constexpr float kMinTimeRefresh = 15.f;

    // Editor fields.
    Platform::Ref<Platform::GameObject> objOtherGame;
    Platform::Ref<Platform::RawImage> gameIcon;
    Platform::Ref<Platform::Button> btnGame;
    Platform::Ref<Platform::Text> txtName;
    float timeRefresh = 15.f;  // seconds between games; 15 or less becomes 15
    std::string defaultName;
    std::string defaultLink;
    Platform::Ref<Platform::Texture2D> defaultTexture;  // the editor's, not owned

    OtherGames() = default;
    OtherGames(const OtherGames&) = default;

    void Start() override;
    void Update() override;
    void OnDestroy() override { Dispose(); }

    // Logs "other_game_click" with the shown game's name and opens its link; nothing without a
    // shown game or with an empty link. A link that is not a web page or a store link is refused
    // with one line and no event.
    void OnClickBtnGame();
    // The remote step: reads "cf_other_games", appends its games and downloads missing icons.
    void Init();
    // Empties the list and destroys the icons this button downloaded.
    void Dispose();

    const std::vector<GameInfo>& games() const { return _gamesList; }
    int currentGameIndex() const { return _currentGameIndex; }

private:
    static Platform::Routine InitRoutine(Platform::Ref<OtherGames> self);
    void UpdateVisibility();

    std::vector<GameInfo> _gamesList;
    std::vector<Platform::Ref<Platform::Texture2D>> downloaded_;
    int _currentGameIndex = -1;
    float _countTime = -1.f;
};

}  // namespace Tevo
