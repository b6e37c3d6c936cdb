/*
 * Keeps the sprite lists in a map by resource path held by the current engine; Register replaces a
 * path's whole list, and LoadAll returns a copy the caller may change freely.
 */
#include "platform/ui/Sprites.h"

#include <map>

#include "platform/engine/Engine.h"

namespace Platform {
namespace {

struct SpriteTable {
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::vector<Sprite>, std::less<>> byPath;
};

SpriteTable& Table() { return Engine::Current().Static<SpriteTable>(); }

}  // namespace

void Sprites::Register(std::string path, std::vector<Sprite> sprites) { Table().byPath[std::move(path)] = std::move(sprites); }

std::vector<Sprite> Sprites::LoadAll(std::string_view path) {
    const auto& table = Table().byPath;
    const auto it = table.find(path);
    return it == table.end() ? std::vector<Sprite>{} : it->second;
}

}  // namespace Platform
