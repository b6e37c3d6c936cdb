/*
 * Finds the topmost box collider under a point by walking the active object trees in drawing
 * order, with each later hit replacing the earlier one.
 */
#include "platform/engine/Physics2D.h"

#include "platform/engine/Engine.h"

namespace Platform {

namespace {

void Walk(GameObject& object, Vector2 point, std::string_view layer, Ref<BoxCollider2D>& best) {
    // An inactive object ends the walk for its whole subtree.
    if (!object.activeInHierarchy()) return;
    for (auto& collider : object.GetComponents<BoxCollider2D>()) {
        if (!collider->enabled() || collider->layer != layer) continue;
        // A miss here does not stop the descent, since children may extend outside their parent's
        // rect.
        if (object.transform().WorldRect().Contains(point)) best = collider;
    }
    // Children in order: the later ones are drawn above.
    for (const auto& child : object.children()) {
        if (child) Walk(*child, point, layer, best);
    }
}

}  // namespace

Ref<BoxCollider2D> Physics2D::OverlapPoint(Vector2 point, std::string_view layer) {
    Ref<BoxCollider2D> best;
    for (auto& root : Engine::Current().AllRootObjects()) {
        if (root) Walk(*root, point, layer, best);
    }
    return best;
}

}  // namespace Platform
