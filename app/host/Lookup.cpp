/*
 * Turns the text a command gives for an object into one game object or an error message.
 * FindObject sends text containing a slash to a level-by-level walk down from the scene roots, and
 * other text to a search of the whole tree. Both gather every match before deciding, so a
 * duplicate is reported instead of the first one winning. PathOf goes the other way, and its
 * result is what an ambiguity message lists.
 */
#include "host/Lookup.h"

#include <vector>

#include "platform/engine/Engine.h"

namespace Host {

namespace {

using Platform::GameObject;
using Platform::Ref;

// The steps are views into the caller's text and live no longer than it does. At least one step
// comes back, so front() is valid; "a/b" gives "a" and "b", while "a/" gives "a" and an empty
// step.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        steps.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return steps;
}

// Over plain pointers: a lookup walks every object, and each ref would be resolved again.
void CollectNamed(GameObject& object, std::string_view name, std::vector<Ref<GameObject>>& active,
                  std::vector<Ref<GameObject>>& inactive) {
    // Inactive objects are searched too, and sorted by activeInHierarchy, so an object that is
    // itself on under a switched-off parent counts as inactive.
    if (object.name() == name) (object.activeInHierarchy() ? active : inactive).push_back(Ref<GameObject>(&object));
    for (const auto& child : object.children()) {
        if (GameObject* c = child.Get()) CollectNamed(*c, name, active, inactive);
    }
}

std::string Ambiguous(std::string_view name, const std::vector<Ref<GameObject>>& found, const char* which) {
    std::string message = "\"" + std::string(name) + "\" is ambiguous: " + std::to_string(found.size()) + " " +
                          which + " objects match (";
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i) message += ", ";
        message += PathOf(*found[i]);
    }
    return message + "); name one by its path";
}

Lookup FindByPath(std::string_view path) {
    const auto steps = SplitPath(path);
    for (const auto step : steps) {
        // An empty step comes from a leading, trailing or doubled slash, and is refused before the
        // scene is looked at.
        if (step.empty()) return {{}, "\"" + std::string(path) + "\" is not a path of object names"};
    }
    // Holds all objects that match the steps so far. With two roots named "Canvas" of which one
    // has a child "Shop", "Canvas/Shop" still leads to a single object.
    std::vector<Ref<GameObject>> level;
    for (const auto& root : Platform::Engine::Current().AllRootObjects()) {
        if (root && root->name() == steps.front()) level.push_back(root);
    }
    if (level.empty()) return {{}, "no scene root named \"" + std::string(steps.front()) + "\""};
    std::string reached(steps.front());
    for (std::size_t i = 1; i < steps.size(); ++i) {
        std::vector<Ref<GameObject>> next;
        for (const auto& parent : level) {
            for (const auto& child : parent->children()) {
                if (child && child->name() == steps[i]) next.push_back(child);
            }
        }
        if (next.empty()) return {{}, "\"" + reached + "\" has no child \"" + std::string(steps[i]) + "\""};
        level = std::move(next);
        reached += "/" + std::string(steps[i]);
    }
    // Judged only after the last step, since duplicates higher up may have dropped out on the way.
    if (level.size() > 1) {
        return {{}, "\"" + std::string(path) + "\" is ambiguous: " + std::to_string(level.size()) +
                        " objects have this path"};
    }
    return {level.front(), {}};
}

Lookup FindByName(std::string_view name) {
    std::vector<Ref<GameObject>> active;
    std::vector<Ref<GameObject>> inactive;
    for (const auto& root : Platform::Engine::Current().AllRootObjects()) {
        if (GameObject* r = root.Get()) CollectNamed(*r, name, active, inactive);
    }
    // One active match wins even when inactive objects share the name; inactive ones are
    // considered only when no active object matches.
    if (active.size() == 1) return {active.front(), {}};
    if (active.size() > 1) return {{}, Ambiguous(name, active, "active")};
    if (inactive.size() == 1) return {inactive.front(), {}};
    if (inactive.size() > 1) return {{}, Ambiguous(name, inactive, "inactive")};
    return {{}, "no object named \"" + std::string(name) + "\""};
}

}  // namespace

// A root's name alone has no slash, so it is searched for at every depth, not just among the
// roots.
Lookup FindObject(std::string_view name) {
    if (name.empty()) return {{}, "no object named \"\""};
    if (name.find('/') != std::string_view::npos) return FindByPath(name);
    return FindByName(name);
}

std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (auto parent = object.parent(); parent; parent = parent->parent()) path = parent->name() + "/" + path;
    return path;
}

}  // namespace Host
