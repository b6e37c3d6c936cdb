#pragma once
// Two small containers of the extension library: a cache of textures looked up by name, and a
// map keyed by two keys.

#include <map>
#include <string_view>
#include <vector>

#include "platform/ui/Texture.h"

namespace Plumvale {

// Holds Refs: the textures stay their makers' to destroy, and a destroyed one is never found.
class CacheTexture2D {
public:
    std::vector<Platform::Ref<Platform::Texture2D>> _cacheTexture;

    void addTexture(Platform::Ref<Platform::Texture2D> texture) { _cacheTexture.push_back(texture); }
    // The first cached texture with that name; empty when none has it.
    Platform::Ref<Platform::Texture2D> getTextureByName(std::string_view name) const {
        for (const auto& t : _cacheTexture) {
            if (t && t->name() == name) return t;
        }
        return {};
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
