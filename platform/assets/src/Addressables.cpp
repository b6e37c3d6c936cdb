/*
 * Turns keyed asset requests into results, using a catalog kept in the current engine. Registering
 * stores a factory under a key. Starting a load creates an operation that either completes at once
 * or waits in the pending list for the EarlyUpdate hook on its due frame. Completion finds or
 * makes the asset, records success or failure, then runs the callbacks. Operations own their
 * assets while the catalog only watches them, so an asset is shared for as long as something holds
 * it and is made again after that.
 */
#include "platform/assets/Addressables.h"

#include <exception>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "TypeName.h"
#include "platform/assets/JsonRead.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Time.h"

namespace Platform {

namespace {

using detail::AssetOperation;

struct Entry {
    const std::type_info* type = nullptr;
    std::function<std::shared_ptr<void>()> make;
    std::weak_ptr<void> live;  // the asset while some handle holds it
};

struct Catalog {
    std::map<std::string, Entry, std::less<>> entries;
    // Load delay in frames by key, held apart from the entries so that it can be set before the
    // key is registered and survives a new registration.
    std::map<std::string, int, std::less<>> frames;
    std::vector<std::shared_ptr<AssetOperation>> pending;  // in the order they were asked for
    std::uint64_t lastId = 0;
    bool hooked = false;
};

void CompleteDue(Catalog& catalog);

Catalog& TheCatalog() {
    Engine& engine = Engine::Current();
    Catalog& catalog = engine.Static<Catalog>();
    // The flag keeps the hook to one per catalog; a second one would run CompleteDue twice in a
    // frame.
    if (!catalog.hooked) {
        catalog.hooked = true;
        engine.AddStageHook(Stage::EarlyUpdate, [&catalog] { CompleteDue(catalog); });
    }
    return catalog;
}

// Makes (or shares) the asset of the operation's key; the reason on failure.
std::string Resolve(Catalog& catalog, AssetOperation& op) {
    if (op.key.empty()) return "a load was asked for with an empty key";
    auto it = catalog.entries.find(op.key);
    if (it == catalog.entries.end()) return "no asset is registered under the key \"" + op.key + "\"";
    // The types must match exactly: asking for a base class of the registered type fails too.
    if (*it->second.type != *op.requested) {
        return "the asset under \"" + op.key + "\" is a " + detail::TypeName(*it->second.type) + ", not a " +
               detail::TypeName(*op.requested);
    }
    // A live asset is shared without running the factory.
    std::shared_ptr<void> asset = it->second.live.lock();
    if (!asset) {
        const auto make = it->second.make;  // a factory may register keys itself
        try {
            asset = make ? make() : nullptr;
        } catch (const std::exception& e) {
            return "the asset under \"" + op.key + "\" could not be made: " + e.what();
        }
        if (!asset) return "the asset under \"" + op.key + "\" could not be made";
        it = catalog.entries.find(op.key);
        if (it != catalog.entries.end()) it->second.live = asset;
    }
    op.result = std::move(asset);
    return {};
}

void RunCallback(const std::function<void(const std::shared_ptr<AssetOperation>&)>& callback,
                 const std::shared_ptr<AssetOperation>& op) {
    try {
        callback(op);
    } catch (const std::exception& e) {
        Debug::LogException("Addressables: a completion callback of \"" + op->key + "\" threw: " + e.what());
    } catch (...) {
        Debug::LogException("Addressables: a completion callback of \"" + op->key + "\" threw");
    }
}

void Complete(Catalog& catalog, const std::shared_ptr<AssetOperation>& op) {
    // WaitForAsset can complete an operation that is still pending, so a later call must do
    // nothing.
    if (op->done || op->released) return;
    std::string error = Resolve(catalog, *op);
    // Set before the callbacks run, so one that adds another callback to this operation has it run
    // at once instead of queued.
    op->done = true;
    if (error.empty()) {
        op->status = AsyncOperationStatus::Succeeded;
    } else {
        op->status = AsyncOperationStatus::Failed;
        op->error = error;
        Debug::LogError("Addressables: " + error);
    }
    // Moved out first, because a callback may release the operation, which clears this list.
    auto callbacks = std::move(op->completed);
    op->completed.clear();
    for (const auto& callback : callbacks) {
        if (op->released) break;  // a callback released it: the rest hear nothing
        RunCallback(callback, op);
    }
}

// Sorts before completing anything: at frame 10, an operation due at 10 runs now and one due at 11
// stays. Finished and released ones are dropped here.
void CompleteDue(Catalog& catalog) {
    const long frame = Time::frameCount();
    std::vector<std::shared_ptr<AssetOperation>> due;
    std::vector<std::shared_ptr<AssetOperation>> later;
    for (auto& op : catalog.pending) {
        if (op->done || op->released) continue;
        (op->dueFrame <= frame ? due : later).push_back(std::move(op));
    }
    catalog.pending = std::move(later);  // loads started by the callbacks below land here
    // An earlier callback may have released or completed a later operation in this batch; Complete
    // skips it.
    for (const auto& op : due) Complete(catalog, op);
}

bool Usable(const std::shared_ptr<AssetOperation>& op, const char* what) {
    if (op && !op->released) return true;
    Debug::LogError(std::string("Addressables: ") + what + " on a handle that is not valid" +
                    (op ? " (\"" + op->key + "\" was released)" : std::string()));
    return false;
}

}  // namespace

const char* ToString(AsyncOperationStatus status) {
    switch (status) {
        case AsyncOperationStatus::None: return "None";
        case AsyncOperationStatus::Succeeded: return "Succeeded";
        case AsyncOperationStatus::Failed: return "Failed";
    }
    return "None";
}

namespace detail {

// Registering a key again replaces its entry, including the link to the live asset. The next load
// therefore runs the new factory, while existing handles keep the old asset.
void RegisterAsset(std::string key, const std::type_info& type, std::function<std::shared_ptr<void>()> make) {
    Entry entry;
    entry.type = &type;
    entry.make = std::move(make);
    TheCatalog().entries[std::move(key)] = std::move(entry);
}

std::shared_ptr<AssetOperation> StartAssetLoad(std::string key, const std::type_info& type) {
    Catalog& catalog = TheCatalog();
    auto op = std::make_shared<AssetOperation>();
    op->id = ++catalog.lastId;
    op->requested = &type;
    const auto frames = catalog.frames.find(key);
    // Without a set delay a load takes one frame: started at frame 10, it is due at 11.
    const int delay = frames == catalog.frames.end() ? 1 : frames->second;
    op->key = std::move(key);
    op->dueFrame = Time::frameCount() + delay;
    // With no delay the operation is already done when the caller gets it, so callbacks added
    // afterwards run immediately.
    if (delay == 0) {
        Complete(catalog, op);
    } else {
        catalog.pending.push_back(op);
    }
    return op;
}

void AddAssetCallback(const std::shared_ptr<AssetOperation>& op,
                      std::function<void(const std::shared_ptr<AssetOperation>&)> callback) {
    if (!Usable(op, "a completion callback was added")) return;
    if (op->done) {
        RunCallback(callback, op);
        return;
    }
    op->completed.push_back(std::move(callback));
}

// Runs the factory and the waiting callbacks inside this call, whatever the due frame.
void WaitForAsset(const std::shared_ptr<AssetOperation>& op) {
    if (!Usable(op, "WaitForCompletion was called")) return;
    Complete(TheCatalog(), op);
}

void ReleaseAsset(const std::shared_ptr<AssetOperation>& op) {
    if (!Usable(op, "Release was called")) return;
    op->released = true;
    // Drops only this operation's share; other holders keep the asset alive.
    op->result.reset();
    op->completed.clear();
}

}  // namespace detail

void Addressables::RegisterJsonText(std::string key, std::string text) {
    // Parsing happens when the asset is made, not here, so bad text shows up as a failed load
    // carrying the thrown message.
    Register<nlohmann::json>(std::move(key), [text = std::move(text)] {
        // Checked before parsing because the library's reader sets no depth bound of its own.
        if (!JsonNestingWithin(text)) {
            throw std::runtime_error("the JSON text nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        }
        nlohmann::json data = ParseJsonText(text);
        if (data.is_discarded()) throw std::runtime_error("the JSON text does not parse");
        return std::make_shared<nlohmann::json>(std::move(data));
    });
}

bool Addressables::IsRegistered(std::string_view key) {
    if (key.empty()) return false;
    const Catalog& catalog = TheCatalog();
    return catalog.entries.find(key) != catalog.entries.end();
}

// Affects loads started from now on; a pending one keeps the due frame it was given.
void Addressables::SetLoadFrames(std::string key, int frames) {
    if (frames < 0) {
        Debug::LogError("Addressables: load frames of \"" + key + "\" cannot be negative; 0 is used");
        frames = 0;
    }
    TheCatalog().frames[std::move(key)] = frames;
}

}  // namespace Platform
