/*
 * Shows a tile for another game, described by a JSON list in remote config. Start reads the list,
 * takes the name, picture address and link of its first entry, and passes on to Initialized, which
 * hides the tile and starts the picture download. InitTexture shows the tile and lets clicks
 * through only once the picture is there, so the button does nothing before that. The tile owns
 * the downloaded texture until Dispose.
 */
#include "game/screens/OtherGame.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "TevoSDK/RemoteConfig.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/net/ImageDownload.h"

namespace Plumvale {

using namespace Platform;

// One bad element refuses the whole list, and error is written only on failure.
// [{"name":"A","link":null}] gives one game with the name A and the other fields empty, while
// [{"name":5}] fails with "element 0: name is not a text".
std::optional<std::vector<GameInfo>> ParseGameList(const std::string& text, std::string& error) {
    if (!JsonNestingWithin(text)) {
        error = "nested too deeply";
        return std::nullopt;
    }
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!parsed.is_array()) {
        error = "not a JSON array";
        return std::nullopt;
    }
    std::vector<GameInfo> games;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const auto& item = parsed[i];
        const auto where = "element " + std::to_string(i);
        if (!item.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        GameInfo game;
        for (auto [key, field] : {std::pair{"name", &game.name}, std::pair{"image_url", &game.image_url},
                                  std::pair{"link", &game.link}}) {
            const auto it = item.find(key);
            // A missing key and a null one are treated alike: the field stays empty.
            if (it == item.end() || it->is_null()) continue;
            if (!it->is_string()) {
                error = where + ": " + key + " is not a text";
                return std::nullopt;
            }
            *field = it->get<std::string>();
        }
        games.push_back(std::move(game));
    }
    return games;
}

void OtherGame::Start() {
    const std::string text = Tevo::RemoteConfig::GetString(kRemoteKey);
    Debug::Log("check_" + text);
    if (text.empty()) return;
    std::string error;
    const auto games = ParseGameList(text, error);
    if (!games) {
        Debug::LogError("OtherGame: other_games is not a list of games (" + error + ")");
        return;
    }
    // An empty array is a valid list, so it ends here without an error.
    if (games->empty()) return;
    const GameInfo& first = games->front();
    if (txtName) txtName->text = first.name;
    urlIcon = first.image_url;
    urlGame = first.link;
    Initialized();
}

void OtherGame::Initialized() {
    if (ObjOtherGame) ObjOtherGame->SetActive(false);
    // The routine gets a Ref and its own copy of the address, so it can wait while the tile goes
    // away.
    Engine::Current().RunDetached(InitTexture(Ref<OtherGame>(this), urlIcon));
    if (btnGame) {
        btnGame->onClick.AddListener([self = Ref<OtherGame>(this)] {
            if (self) self->OnClickBtnGame();
        });
    }
}

Routine OtherGame::InitTexture(Ref<OtherGame> self, std::string url) {
    auto icon = std::make_shared<Net::ImageDownload>();
    co_await Net::DownloadImage(std::move(url), self, icon);
    // The tile may have gone during the download; nobody else would then free the texture.
    if (!self) {
        Texture2D::Destroy(icon->texture);
        co_return;
    }
    if (!icon->texture) {
        // A download that ended because its owner went away is not an error worth logging.
        if (!icon->ownerGone) Debug::LogError(icon->error + ", URL:" + icon->url);
        co_return;
    }
    OtherGame& tile = *self;
    // The tile owns its texture, so the old one is released before its pointer is overwritten.
    Texture2D::Destroy(tile._texture);
    tile._texture = icon->texture;
    tile.initDone_ = true;
    if (tile.ObjOtherGame) tile.ObjOtherGame->SetActive(true);
    if (tile.gameIcon) tile.gameIcon->textureObject = tile._texture;
}

void OtherGame::OnClickBtnGame() {
    if (!initDone_) return;
    // The link is remote text, so its kind is checked before it is handed to the system.
    if (!Net::IsOpenableLink(urlGame)) {
        Debug::LogError("OtherGame: refused to open " + urlGame + " (only http, https and market links are opened)");
        return;
    }
    Application::OpenURL(urlGame);
}

void OtherGame::Dispose() {
    Texture2D::Destroy(_texture);
    // Cleared so that a second Dispose does not destroy the same texture again.
    _texture = nullptr;
}

}  // namespace Plumvale
