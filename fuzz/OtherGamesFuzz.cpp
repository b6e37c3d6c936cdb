// The other-games list of the remote value "other_games": a list or a reason, never a crash.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "game/screens/OtherGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Platform::Engine engine(Fuzz::MemoryOnly());
    const std::string text(Fuzz::Text(data, size));
    std::string error;
    const auto games = Plumvale::ParseGameList(text, error);
    FUZZ_CHECK(games.has_value() == error.empty());
    if (!games) return 0;
    // What it accepts is a list of records that reads back the same when written again.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& g : *games) list.push_back({{"name", g.name}, {"image_url", g.image_url}, {"link", g.link}});
    std::string again;
    const auto back = Plumvale::ParseGameList(list.dump(), again);
    FUZZ_CHECK(back.has_value() && *back == *games);
    return 0;
}
