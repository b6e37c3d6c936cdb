#pragma once
// The addressable loader: assets registered under an address (a key) with a factory or a value,
// loaded asynchronously through handles. The catalog lives in the current engine.
//
// Timing: a load completes at the early-update stage of a later frame, by default the next one;
//   SetLoadFrames(key, n) changes that for one key, and 0 completes the load inside
//   LoadAssetAsync. WaitForCompletion completes a pending load at once.
// Callbacks: each runs once, in the order added. One added to a load that has already completed
//   runs at once, inside OnCompleted. A callback that throws is logged and the others still run.
// Sharing: loads of one key share one asset while any handle holding it is alive; once all are
//   released, the next load makes it again.
// Failure: an empty or unknown key, a requested type other than the registered one, or a factory
//   that makes nothing or throws completes the handle as Failed (on the same timing as a
//   success) with one error line; Error() tells why.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

namespace Platform {

enum class AsyncOperationStatus { None, Succeeded, Failed };
const char* ToString(AsyncOperationStatus status);  // "None", "Succeeded", "Failed"

namespace detail {

struct AssetOperation {
    std::uint64_t id = 0;
    std::string key;
    const std::type_info* requested = nullptr;
    long dueFrame = 0;
    bool done = false;
    bool released = false;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::shared_ptr<void> result;
    std::string error;
    // Callbacks get the operation rather than capturing it, so none keeps it alive.
    std::vector<std::function<void(const std::shared_ptr<AssetOperation>&)>> completed;
};

void RegisterAsset(std::string key, const std::type_info& type, std::function<std::shared_ptr<void>()> make);
std::shared_ptr<AssetOperation> StartAssetLoad(std::string key, const std::type_info& type);
void AddAssetCallback(const std::shared_ptr<AssetOperation>& op,
                      std::function<void(const std::shared_ptr<AssetOperation>&)> callback);
void WaitForAsset(const std::shared_ptr<AssetOperation>& op);
void ReleaseAsset(const std::shared_ptr<AssetOperation>& op);

}  // namespace detail

// A shared view of one load; copies see the same load. Result() is empty until the load has
// succeeded, and again after Release.
template <class T>
class AsyncOperationHandle {
public:
    using Callback = std::function<void(const AsyncOperationHandle<T>&)>;

    AsyncOperationHandle() = default;

    // The handle refers to a load that has not been released.
    bool IsValid() const { return op_ && !op_->released; }
    bool IsDone() const { return IsValid() && op_->done; }
    AsyncOperationStatus Status() const { return IsValid() ? op_->status : AsyncOperationStatus::None; }
    std::shared_ptr<T> Result() const {
        if (!IsValid() || op_->status != AsyncOperationStatus::Succeeded) return nullptr;
        return std::static_pointer_cast<T>(op_->result);
    }
    // Why the load failed; empty otherwise.
    std::string Error() const { return IsValid() ? op_->error : std::string(); }
    std::string Key() const { return op_ ? op_->key : std::string(); }

    // Runs once when the load completes (at once when it has). On a handle that is not valid:
    // one error line, never called.
    void OnCompleted(Callback callback) const {
        if (!callback) return;
        detail::AddAssetCallback(op_, [callback = std::move(callback)](const std::shared_ptr<detail::AssetOperation>& op) {
            callback(AsyncOperationHandle<T>(op));
        });
    }

    // Completes the load now when it is still pending and returns its result (empty when it
    // failed). On a handle that is not valid: one error line and an empty result.
    std::shared_ptr<T> WaitForCompletion() const {
        detail::WaitForAsset(op_);
        return Result();
    }

    // Releases the load for this handle and all its copies; a pending load then never completes
    // and its callbacks never run. Releasing a handle that is not valid logs one error line.
    void Release() { detail::ReleaseAsset(op_); }

    friend bool operator==(const AsyncOperationHandle& a, const AsyncOperationHandle& b) { return a.op_ == b.op_; }

private:
    friend struct Addressables;
    explicit AsyncOperationHandle(std::shared_ptr<detail::AssetOperation> op) : op_(std::move(op)) {}
    std::shared_ptr<detail::AssetOperation> op_;
};

struct Addressables {
    // Registers (or replaces) the factory of a key; a load asks for exactly type T.
    template <class T>
    static void Register(std::string key, std::function<std::shared_ptr<T>()> factory) {
        detail::RegisterAsset(std::move(key), typeid(T), [factory = std::move(factory)]() -> std::shared_ptr<void> {
            return factory ? factory() : nullptr;
        });
    }
    // A key whose asset is a copy of `value` (a sprite name, a clip name, a template...).
    template <class T>
    static void RegisterValue(std::string key, T value) {
        Register<T>(std::move(key), [value = std::move(value)] { return std::make_shared<T>(value); });
    }
    // A key whose asset is the parsed JSON of `text` (load it as nlohmann::json); text that does
    // not parse or nests deeper than kMaxJsonDepth fails the load.
    static void RegisterJsonText(std::string key, std::string text);

    // The key is not empty and something is registered under it.
    static bool IsRegistered(std::string_view key);
    // Frames from a load of `key` to its completion (1 unless set; 0 completes at once).
    static void SetLoadFrames(std::string key, int frames);

    template <class T>
    static AsyncOperationHandle<T> LoadAssetAsync(std::string key) {
        return AsyncOperationHandle<T>(detail::StartAssetLoad(std::move(key), typeid(T)));
    }
};

// An address that an asset refers to, with the load it has started. Copies share that load.
template <class T>
class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string key) : key_(std::move(key)) {}

    const std::string& RuntimeKey() const { return key_; }
    // The key names a registered asset, so a load of it can succeed.
    bool RuntimeKeyIsValid() const { return Addressables::IsRegistered(key_); }

    // Starts the reference's load and keeps its handle. A reference that already holds a load
    // logs one error line and returns the handle it holds.
    AsyncOperationHandle<T> LoadAssetAsync() {
        if (handle_.IsValid()) {
            Debug::LogError("Addressables: the reference to \"" + key_ + "\" is already loaded; its load is reused");
            return handle_;
        }
        handle_ = Addressables::LoadAssetAsync<T>(key_);
        return handle_;
    }

    // The load this reference holds (not valid when it holds none).
    const AsyncOperationHandle<T>& OperationHandle() const { return handle_; }
    bool IsValid() const { return handle_.IsValid(); }
    bool IsDone() const { return handle_.IsDone(); }
    std::shared_ptr<T> Asset() const { return handle_.Result(); }

    // Releases the held load; one error line when it holds none.
    void ReleaseAsset() {
        handle_.Release();
        handle_ = {};
    }

private:
    std::string key_;
    AsyncOperationHandle<T> handle_;
};

}  // namespace Platform
