/*
 * Reads and writes component members by name through accessors registered per type. A lookup picks
 * the accessor, the kind is compared, and only then is the getter or setter called. A missing
 * member or a wrong kind gives an empty result or false and is logged once, while a component that
 * no longer exists fails silently. The table and the record of logged errors belong to the current
 * engine.
 */
#include "platform/assets/Reflection.h"

#include <map>
#include <set>
#include <typeindex>
#include <vector>

#include "TypeName.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Platform {

namespace {

struct Registered {
    std::type_index type;
    detail::MemberAccess access;
};

struct ReflectionState {
    // By member name; each list in registration order.
    std::map<std::string, std::vector<Registered>, std::less<>> members;
    std::set<std::string, std::less<>> reported;
};

ReflectionState& State() { return Engine::Current().Static<ReflectionState>(); }

// The returned pointer leads into a vector, so it is good only until the next registration under
// the same member name.
const detail::MemberAccess* Lookup(const Component& component, std::string_view member) {
    ReflectionState& s = State();
    const auto it = s.members.find(member);
    if (it == s.members.end()) return nullptr;
    // For a polymorphic object typeid gives the dynamic type, so a Component reference still finds
    // the accessor of the actual class.
    const std::type_index exact(typeid(component));
    for (const auto& r : it->second) {
        if (r.type == exact) return &r.access;
    }
    // Without an exact match, the first registered accessor that accepts the component wins, not
    // the closest base. If Base was registered before Derived, a class below Derived gets Base's
    // accessor.
    for (const auto& r : it->second) {
        if (r.access.accepts(component)) return &r.access;
    }
    return nullptr;
}

// One line per type, member and kind: a track reads its member every frame.
void ReportOnce(const Component& component, std::string_view member, MemberKind wanted, const detail::MemberAccess* found) {
    const std::string type = detail::TypeName(typeid(component));
    // For example "Door.alpha:float"; asking for the same member as a Color makes a different key
    // and so one more line.
    std::string key = type + "." + std::string(member) + ":" + ToString(wanted);
    ReflectionState& s = State();
    if (!s.reported.insert(std::move(key)).second) return;
    if (!found) {
        Debug::LogError("Reflection: " + type + " has no member \"" + std::string(member) + "\"");
    } else {
        Debug::LogError("Reflection: member \"" + std::string(member) + "\" of " + type + " is a " + ToString(found->kind) +
                        ", not a " + ToString(wanted));
    }
}

// Relies on MemberValue listing its alternatives in the same order as MemberKind; reordering only
// one of them would mislabel values.
MemberKind KindOfValue(const MemberValue& value) { return static_cast<MemberKind>(value.index()); }

}  // namespace

const char* ToString(MemberKind kind) {
    switch (kind) {
        case MemberKind::Float: return "float";
        case MemberKind::Vector2: return "Vector2";
        case MemberKind::Vector3: return "Vector3";
        case MemberKind::Color: return "Color";
    }
    return "?";
}

namespace detail {

void RegisterMember(const std::type_info& type, std::string member, MemberAccess access) {
    auto& list = State().members[std::move(member)];
    const std::type_index key(type);
    // Registering the same type and member again replaces the accessor in place, so its position
    // in the fallback order stays.
    for (auto& r : list) {
        if (r.type == key) {
            r.access = std::move(access);
            return;
        }
    }
    list.push_back({key, std::move(access)});
}

std::optional<MemberValue> ReadMember(const Ref<Component>& component, std::string_view member, MemberKind kind) {
    const Component* c = component.Get();
    if (!c) return std::nullopt;
    const MemberAccess* access = Lookup(*c, member);
    // The kind must match exactly; there is no conversion, for instance from Vector2 to Vector3.
    if (!access || access->kind != kind) {
        ReportOnce(*c, member, kind, access);
        return std::nullopt;
    }
    const auto get = access->get;  // a getter may register members, which moves the table
    return get(*c);
}

bool WriteMember(const Ref<Component>& component, std::string_view member, const MemberValue& value) {
    Component* c = component.Get();
    if (!c) return false;
    // The value itself states the wanted kind, so the caller passes none.
    const MemberKind kind = KindOfValue(value);
    const MemberAccess* access = Lookup(*c, member);
    if (!access || access->kind != kind) {
        ReportOnce(*c, member, kind, access);
        return false;
    }
    // Copied before the call, since a setter that registers members could move the accessor it is
    // running from.
    const auto set = access->set;
    set(*c, value);
    return true;
}

}  // namespace detail

// Only asks: a missing member gives nullopt and no log line, and does not use up the one report a
// later read would make.
std::optional<MemberKind> Reflection::Find(const Component& component, std::string_view member) {
    const detail::MemberAccess* access = Lookup(component, member);
    if (!access) return std::nullopt;
    return access->kind;
}

}  // namespace Platform
