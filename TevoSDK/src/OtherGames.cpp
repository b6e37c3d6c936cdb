/*
 * Drives a button that rotates through a list of games and opens the shown one's link on a click.
 * Start() seeds the list with the default game, and InitRoutine() later appends the remote games
 * and fetches their icons one after another. Update() rotates over that same list while downloads
 * are still running, so an icon may arrive after its game is already on show. Everything after an
 * await must therefore check the object and the list again.
 */
#include "TevoSDK/OtherGames.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/Keys.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/TevoLogger.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Time.h"
#include "platform/net/Http.h"
#include "platform/net/ImageDownload.h"

namespace Tevo {

using namespace Platform;

namespace {

// The games of the remote text; throws with the reason when it is not a JSON array of records.
std::vector<GameInfo> ParseGames(const std::string& text) {
    // Any throw in this function loses the whole remote list, not just the bad element, because
    // the caller appends games only after the full parse has succeeded.
    if (!JsonNestingWithin(text)) throw std::runtime_error("cf_other_games is nested too deeply");
    const auto parsed = nlohmann::json::parse(text);
    if (!parsed.is_array()) throw std::runtime_error("cf_other_games is not a JSON array");
    std::vector<GameInfo> games;
    for (const auto& item : parsed) {
        if (!item.is_object()) throw std::runtime_error("cf_other_games holds an element that is not an object");
        GameInfo game;
        for (auto [key, field] : {std::pair{"name", &game.name}, std::pair{"image_url", &game.image_url},
                                  std::pair{"link", &game.link}}) {
            // A null member reads as a missing one, as the home tile reads its own list.
            const auto it = item.find(key);
            // A value that is present but not a string, such as a number for "name", makes get
            // throw; InitRoutine() catches and logs it.
            if (it != item.end() && !it->is_null()) *field = it->get<std::string>();
        }
        games.push_back(std::move(game));
    }
    return games;
}

}  // namespace

void GameInfo::Dispose() {
    Texture2D::Destroy(texture);
    texture = nullptr;
}

void OtherGames::Start() {
    // Together, -1 and the negative time make the first Update() with a non-empty list show entry
    // 0 at once instead of after a full interval.
    _currentGameIndex = -1;
    _countTime = -1.f;
    if (timeRefresh <= kMinTimeRefresh) timeRefresh = kMinTimeRefresh;
    _gamesList.clear();
    // The default game counts only with both a name and a link; its texture may be missing.
    if (!defaultName.empty() && !defaultLink.empty()) {
        _gamesList.push_back({defaultName, /*image_url=*/{}, defaultLink, defaultTexture});
    }
    if (objOtherGame) objOtherGame->SetActive(!_gamesList.empty());
    if (btnGame) {
        btnGame->onClick.AddListener([self = Ref<OtherGames>(this)] {
            if (self) self->OnClickBtnGame();
        });
    }
    // The finished case must be handled here, since AddOnInitialized() ignores a listener once the
    // attempt is over. A failed attempt also counts as finished, and Init() then works from the
    // stored text if there is one.
    if (RemoteConfig::IsInitialized()) {
        Init();
    } else {
        RemoteConfig::AddOnInitialized([self = Ref<OtherGames>(this)] {
            if (self) self->Init();
        });
    }
}

void OtherGames::Init() { Engine::Current().RunDetached(InitRoutine(Ref<OtherGames>(this))); }

// The handle is taken by value so that the coroutine holds its own copy across the awaits.
Routine OtherGames::InitRoutine(Ref<OtherGames> self) {
    // Passing an empty default keeps the asset's default out of the answer. On an empty text the
    // routine ends early and the visibility set by Start() stands.
    const std::string text = RemoteConfig::GetString(kRemoteKey, std::string());
    if (text.empty()) co_return;
    try {
        for (auto& game : ParseGames(text)) self->_gamesList.push_back(std::move(game));
        for (std::size_t i = 0; i < self->_gamesList.size(); ++i) {
            const GameInfo& game = self->_gamesList[i];
            if (game.image_url.empty() || game.texture) continue;
            auto icon = std::make_shared<Net::ImageDownload>();
            co_await Net::DownloadImage(game.image_url, self, icon);
            // During the download the button may have gone or Dispose() may have emptied the list.
            // Nobody owns the new texture yet, so it is destroyed here. The reference `game` is
            // not used past the await, as the list may have changed under it.
            if (!self || i >= self->_gamesList.size()) {
                Texture2D::Destroy(icon->texture);
                co_return;
            }
            if (!icon->texture) {
                TevoLogger::LogError(icon->error + ", URL:" + icon->url);
                // One failed icon does not stop the others; its game stays in the rotation without
                // a picture.
                continue;
            }
            self->_gamesList[i].texture = icon->texture;
            // Recorded so that Dispose() can destroy exactly the textures this object downloaded.
            self->downloaded_.push_back(icon->texture);
            // The rotation showed this game before its icon came: show the icon now, or a
            // one-game list would never show it.
            if (static_cast<int>(i) == self->_currentGameIndex && self->gameIcon) {
                self->gameIcon->textureObject = icon->texture;
            }
        }
    } catch (const std::exception& e) {
        TevoLogger::LogError(std::string("OtherGames: Init failed, details: ") + e.what());
    }
    // Also reached after a caught exception, so a default game with a texture stays visible when
    // the remote text is bad.
    if (self) self->UpdateVisibility();
}

// Stricter than Start(): one game with an icon is enough to show the button, but a list with no
// icons at all hides it.
void OtherGames::UpdateVisibility() {
    if (!objOtherGame) return;
    bool anyIcon = false;
    for (const auto& game : _gamesList) anyIcon = anyIcon || static_cast<bool>(game.texture);
    objOtherGame->SetActive(anyIcon);
}

void OtherGames::Update() {
    // Nothing to show: wait for the list (the button is off meanwhile).
    if (_gamesList.empty()) return;
    if (_countTime < 0.f || _countTime > timeRefresh) {
        _countTime = 0.f;
        int next = _currentGameIndex + 1;
        // Wraps around: with three games, index 2 leads to 3 and so to 0. In a one-game list next
        // equals the current index, and the widgets are not written again.
        if (next >= static_cast<int>(_gamesList.size())) next = 0;
        if (next != _currentGameIndex) {
            const GameInfo& game = _gamesList[static_cast<std::size_t>(next)];
            if (txtName) txtName->text = game.name;
            if (gameIcon) gameIcon->textureObject = game.texture;
        }
        _currentGameIndex = next;
    }
    _countTime += Time::deltaTime();
}

void OtherGames::OnClickBtnGame() {
    // The index is -1 before the first rotation step, and the list is empty after Dispose(); a
    // click does nothing in either case.
    if (_currentGameIndex < 0 || _currentGameIndex >= static_cast<int>(_gamesList.size())) return;
    const GameInfo& game = _gamesList[static_cast<std::size_t>(_currentGameIndex)];
    if (game.link.empty()) return;
    // The link can come from the remote text, so its kind is checked before it is handed to the
    // system.
    if (!Net::IsOpenableLink(game.link)) {
        TevoLogger::LogError("OtherGames: refused to open " + game.link + " (only http, https and market links are opened)");
        return;
    }
    AnalyticsManager::LogEvent(Keys::Event::EventOtherGameClick, {{Keys::Event::ParamName, game.name}},
                               /*isLogAll=*/false, /*isLogFirebase=*/true);
    Application::OpenURL(game.link);
}

void OtherGames::Dispose() {
    // An empty list also turns later Update() calls and clicks into no-ops, so neither reaches a
    // destroyed texture through it.
    _gamesList.clear();
    // Downloaded icons belong to this button; the editor's default texture does not.
    for (const auto& texture : downloaded_) Texture2D::Destroy(texture);
    downloaded_.clear();
}

}  // namespace Tevo
