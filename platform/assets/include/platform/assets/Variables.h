#pragma once
// Scriptable variables and event assets: shared data objects that scenes reference to pass a
// value or a signal without knowing each other.
//
// A Variable<T> holds a value and tells its listeners every time it is set, also when the new
// value equals the old one: setting is the signal (a new record posted, the same room chosen
// again). A GameEvent<Args...> only carries a signal and its arguments to its listeners.

#include <string>
#include <utility>

#include "platform/assets/Listeners.h"
#include "platform/assets/SerializableAsset.h"
#include "platform/engine/Log.h"

namespace Platform {

template <class T>
class Variable : public SerializableAsset {
public:
    using ValueType = T;

    Variable() = default;
    explicit Variable(T initial) : value_(std::move(initial)) {}

    const T& Value() const { return value_; }

    // Stores the value, then calls every listener with it. A listener that sets the variable
    // again supersedes this round: the listeners not yet called hear only the newer value, so
    // none hears an older value last. Listeners get their own copy of the value they are told.
    void SetValue(T value) {
        value_ = std::move(value);
        const std::uint64_t version = ++version_;
        const T told = value_;
        if (!listeners_.Notify([this, version] { return version_ == version; }, told)) {
            Debug::LogError("variable \"" + name() +
                            "\": its listeners keep setting it (a likely loop); the value is kept, they are not told");
        }
    }

    Listeners<const T&>& OnValueChanged() { return listeners_; }

    // Reads "value" when T can be read from JSON; loading does not notify.
    void ReadFields(const nlohmann::json& data) override {
        if constexpr (detail::JsonReadable<T>) ReadField(data, "value", value_);
    }

private:
    class Notifier : public Listeners<const T&> {
    public:
        using Listeners<const T&>::Notify;
    };

    T value_{};
    std::uint64_t version_ = 0;
    Notifier listeners_;
};

using IntVariable = Variable<int>;
using FloatVariable = Variable<float>;
using BoolVariable = Variable<bool>;
using StringVariable = Variable<std::string>;

template <class... Args>
class GameEvent : public SerializableAsset {
public:
    // Calls every listener in order with the arguments, taken as values at the raise. A raise
    // from inside a listener runs to its end first; then this raise goes on to the rest.
    void Raise(Args... args) {
        if (!listeners_.Notify([] { return true; }, args...)) {
            Debug::LogError("event \"" + name() + "\": its listeners keep raising it (a likely loop); this raise is dropped");
        }
    }

    Listeners<Args...>& OnRaised() { return listeners_; }

private:
    class Notifier : public Listeners<Args...> {
    public:
        using Listeners<Args...>::Notify;
    };
    Notifier listeners_;
};

}  // namespace Platform
