#pragma once
// Configuration-asset singletons: an asset of type T makes itself T's instance every time it is
// loaded (its after-load hook), so the one loaded last is the instance. They never load anything
// themselves: whatever references the asset loads it (Platform::LoadAsset, LoadFromJson). The
// registration lives in the current engine, so a fresh engine has none until an asset is loaded
// again. Only an asset owned by a std::shared_ptr (as the loaders make them) can be registered.
//
// A subclass reads all its members, dictionaries included, in ReadFields, which runs before the
// after-load hook; one that overrides OnAfterDeserialize calls the base's first.

#include <memory>

#include "platform/assets/SerializableAsset.h"
#include "platform/engine/Engine.h"

namespace VexaEngine::Core {

namespace detail {

template <class T>
struct ConfigSlot {
    std::shared_ptr<T> instance;
};

template <class T>
std::shared_ptr<T>& ConfigInstance() {
    return Platform::Engine::Current().Static<ConfigSlot<T>>().instance;
}

// Logs why an asset cannot be its type's instance (not owned by a shared_ptr, or not a T); a
// broken invariant, so debug builds also stop.
void LogUnregistrable(const Platform::SerializableAsset& asset, const char* base);

template <class T, class Self>
void RegisterConfig(Self& self, const char* base) {
    auto owned = std::dynamic_pointer_cast<T>(self.weak_from_this().lock());
    if (!owned) {
        LogUnregistrable(self, base);
        return;
    }
    ConfigInstance<T>() = std::move(owned);
}

}  // namespace detail

// Over the engine's asset.
template <class T>
class GlobalConfig : public Platform::SerializableAsset, public std::enable_shared_from_this<GlobalConfig<T>> {
public:
    // The asset loaded last; empty until one has been loaded.
    static std::shared_ptr<T> Instance() { return detail::ConfigInstance<T>(); }

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { detail::RegisterConfig<T>(*this, "GlobalConfig"); }
    // Empty; nothing calls it.
    virtual void OnConfigAutoCreated() {}

protected:
    GlobalConfig() = default;
};

// Over the serialization library's asset: the library's own after-load step runs first, so the
// members only it restores are in place before the asset is registered.
template <class T>
class GlobalConfigSerialized : public Platform::SerializableAsset,
                               public std::enable_shared_from_this<GlobalConfigSerialized<T>> {
public:
    static std::shared_ptr<T> Instance() { return detail::ConfigInstance<T>(); }

    void OnBeforeSerialize() override { SerializableAsset::OnBeforeSerialize(); }
    void OnAfterDeserialize() override {
        SerializableAsset::OnAfterDeserialize();
        detail::RegisterConfig<T>(*this, "GlobalConfigSerialized");
    }
    virtual void OnConfigAutoCreated() {}

protected:
    GlobalConfigSerialized() = default;
};

}  // namespace VexaEngine::Core
