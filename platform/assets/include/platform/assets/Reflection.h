#pragma once
// Reflection of named members: each component type registers, by name, a getter and a setter for
// the float, Vector2, Vector3 and Color members that animation tracks may drive. A MemberRef
// (component + member name) reads and writes such a member. Registrations live in the current
// engine, so whoever builds the scenes registers them.
//
// A member registered for a type serves its subclasses too; a registration for the component's
// exact type wins over one for a base.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Platform {

enum class MemberKind { Float, Vector2, Vector3, Color };
const char* ToString(MemberKind kind);  // "float", "Vector2", "Vector3", "Color"

using MemberValue = std::variant<float, Vector2, Vector3, Color>;

namespace detail {

template <class V>
constexpr MemberKind KindOf() {
    if constexpr (std::is_same_v<V, float>) {
        return MemberKind::Float;
    } else if constexpr (std::is_same_v<V, Vector2>) {
        return MemberKind::Vector2;
    } else if constexpr (std::is_same_v<V, Vector3>) {
        return MemberKind::Vector3;
    } else {
        static_assert(std::is_same_v<V, Color>, "a reflected member is a float, Vector2, Vector3 or Color");
        return MemberKind::Color;
    }
}

struct MemberAccess {
    MemberKind kind = MemberKind::Float;
    std::function<bool(const Component&)> accepts;  // the component is of the registered type
    std::function<MemberValue(const Component&)> get;
    std::function<void(Component&, const MemberValue&)> set;
};

void RegisterMember(const std::type_info& type, std::string member, MemberAccess access);
std::optional<MemberValue> ReadMember(const Ref<Component>& component, std::string_view member, MemberKind kind);
bool WriteMember(const Ref<Component>& component, std::string_view member, const MemberValue& value);

}  // namespace detail

struct Reflection {
    // Registers (or replaces) member `member` of component type C.
    template <class C, class V>
    static void Register(std::string member, std::function<V(const C&)> get, std::function<void(C&, const V&)> set) {
        static_assert(std::is_base_of_v<Component, C>);
        detail::MemberAccess access;
        access.kind = detail::KindOf<V>();
        access.accepts = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
        access.get = [get = std::move(get)](const Component& c) { return MemberValue(get(dynamic_cast<const C&>(c))); };
        access.set = [set = std::move(set)](Component& c, const MemberValue& v) { set(dynamic_cast<C&>(c), std::get<V>(v)); };
        detail::RegisterMember(typeid(C), std::move(member), std::move(access));
    }

    // Registers a data member of C under a name: Reflection::Register("alpha", &CanvasGroup::alpha).
    template <class C, class V>
    static void Register(std::string member, V C::*field) {
        Register<C, V>(
            std::move(member), [field](const C& c) { return c.*field; }, [field](C& c, const V& v) { c.*field = v; });
    }

    // The kind of a member of the component's type; nullopt when none is registered (no log).
    static std::optional<MemberKind> Find(const Component& component, std::string_view member);
};

struct MemberRef {
    Ref<Component> component;
    std::string member;

    // The component exists and its type has the member.
    bool IsValid() const { return component && Reflection::Find(*component, member).has_value(); }

    // The member's value. nullopt, silently, when the component is empty or gone (a track may
    // outlive its target); nullopt with one error line (once per type, member and kind in an
    // engine) when the type has no such member or it is of another kind.
    template <class V>
    std::optional<V> Get() const {
        auto value = detail::ReadMember(component, member, detail::KindOf<V>());
        if (!value) return std::nullopt;
        return std::get<V>(*value);
    }

    // Writes the member; false as for Get (no write happened).
    template <class V>
    bool Set(const V& value) const {
        (void)detail::KindOf<V>();
        return detail::WriteMember(component, member, MemberValue(value));
    }
};

}  // namespace Platform
