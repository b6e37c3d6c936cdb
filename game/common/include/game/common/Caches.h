#pragma once
// Two small containers of the extension library: a cache of textures looked up by name, and a
// map keyed by two keys.

#include <map>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/ui/Sprites.h"

namespace Plumvale {

class CacheTexture2D {
public:
    std::vector<Platform::Texture2D> _cacheTexture;

    void addTexture(Platform::Texture2D texture) { _cacheTexture.push_back(std::move(texture)); }
    // The first cached texture with that name; nothing when none has it.
    std::optional<Platform::Texture2D> getTextureByName(std::string_view name) const {
        for (const auto& t : _cacheTexture) {
            if (t.name == name) return t;
        }
        return std::nullopt;
    }
};

template <class Outer, class Inner, class Value>
class MultiKeyDictionary {
public:
    // The inner map of `outer`, created empty on first access.
    std::map<Inner, Value>& operator[](const Outer& outer) { return maps_[outer]; }
    bool ContainsKey(const Outer& outer, const Inner& inner) const {
        const auto it = maps_.find(outer);
        return it != maps_.end() && it->second.contains(inner);
    }
    const std::map<Outer, std::map<Inner, Value>>& maps() const { return maps_; }

private:
    std::map<Outer, std::map<Inner, Value>> maps_;
};

}  // namespace Plumvale
