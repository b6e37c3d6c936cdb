/*
 * Turns registered builders and live objects into new GameObjects, and passes destroy requests to
 * the current engine. Register fills the engine's path table, and Load and LoadAsync look paths up
 * in it. One Instantiate builds from a template, the other copies a live tree; both hold an
 * Engine::BuildScope while they work. The live copy has two passes: the tree is cloned while a
 * slot map is filled, then references are remapped through that map.
 */
#include "platform/engine/Resources.h"

#include "platform/engine/Engine.h"

namespace Platform {

void Resources::Register(std::string path, Template::Builder build) {
    Engine::Current().templates[std::move(path)] = std::move(build);
}

Template Resources::Load(std::string_view path) {
    auto& templates = Engine::Current().templates;
    const auto it = templates.find(path);
    // An unknown path gives an empty Template and logs nothing here; Instantiate reports it if the
    // result is used.
    if (it == templates.end()) return {};
    return Template(it->first, it->second);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest>();
    // The lookup happens before queuing, so a path registered after this call does not reach this
    // request.
    request->asset_ = Load(path);
    Engine::Current().QueueResourceRequest(request);
    return request;
}

Ref<GameObject> Instantiate(const Template& original, Ref<Transform> parent) {
    if (!original) {
        Debug::LogError("Instantiate: the template is empty");
        return {};
    }
    Engine::BuildScope scope;
    Ref<GameObject> built = original.Build();
    if (built && parent) built->transform().SetParent(parent, false);
    return built;
}

namespace {

struct Cloner {
    detail::RefCloneContext context;

    Ref<GameObject> CloneTree(const GameObject& source, GameObject* parent) {
        GameObject& copy = Engine::Current().CreateObject(source.name(), parent);
        context.map[source.Slot()] = {source.Generation(), copy.Slot(), copy.Generation()};
        const Transform& st = source.transform();
        Transform& ct = copy.transform();
        context.map[st.Slot()] = {st.Generation(), ct.Slot(), ct.Generation()};
        ct.localPosition = st.localPosition;
        ct.localScale = st.localScale;
        ct.SetLocalEulerAngles(st.localEulerAngles());
        ct.sizeDelta = st.sizeDelta;
        ct.pivot = st.pivot;
        copy.layer = source.layer;
        if (!source.activeSelf()) copy.SetActive(false);
        for (std::size_t i = 0; i < source.ComponentCount(); ++i) {
            Component* c = source.ComponentAt(i);
            // CreateObject already gave the copy its transform, which was filled and mapped above;
            // cloning it here would add a second one.
            if (dynamic_cast<Transform*>(c)) continue;
            Component* made = CloneComponent(*c, copy);
            if (made) context.map[c->Slot()] = {c->Generation(), made->Slot(), made->Generation()};
        }
        for (const auto& child : source.children()) {
            if (child) CloneTree(*child, &copy);
        }
        return Ref<GameObject>(&copy);
    }

    // Only component copies are tracked: the engine's lists copy refs as they grow (a parent's
    // children, the roots), and remapping those would swap originals for their copies.
    Component* CloneComponent(const Component& c, GameObject& target) { return target.AddCloneOf(c, &context); }
};

}  // namespace

Ref<GameObject> Instantiate(Ref<GameObject> original, Ref<Transform> parent) {
    if (!original) {
        Debug::LogError("Instantiate: the original object is gone");
        return {};
    }
    Engine::BuildScope scope;
    Cloner cloner;
    Ref<GameObject> copy = cloner.CloneTree(*original, parent ? &parent->GetGameObject() : nullptr);
    // Remapping waits until the whole tree is cloned: a component on the first child may refer to
    // the second child, which has no map entry until its own turn comes.
    cloner.context.Remap();
    return copy;
}

void Destroy(Ref<GameObject> object) {
    if (object) Engine::Current().RequestDestroy(*object);
}

void Destroy(Ref<Component> component) {
    if (component) Engine::Current().RequestDestroy(*component);
}

}  // namespace Platform
