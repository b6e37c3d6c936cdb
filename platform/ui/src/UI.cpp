/*
 * Gives the UI components their behaviour: describing themselves as text, deciding whether they
 * can be pressed, scaling a canvas to the screen and routing one pointer to handlers. A pointer
 * down walks the hierarchy from the engine's root objects to find the topmost raycast target, and
 * the handler is then searched from that object up through its parents. The object hit stays in
 * state reached through the current engine until the up, so moves and the up go to it, whatever
 * lies under the pointer by then. Drawing order is the canvas's sorting order first and the place
 * in the depth-first walk second.
 */
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/Device.h"

namespace Platform {

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Looks at the object itself, then at each parent, and returns the first match in component order.
// One handler at most gets an event: a handler on a child hides one of the same kind on its
// parent.
template <class Handler>
Handler* FindHandlerUpwards(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent().Get()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            auto* b = dynamic_cast<Behaviour*>(c);
            // A disabled behaviour is passed over, so a handler further up can take the event. A
            // component that is not a Behaviour has no such flag and counts as it is.
            if (b && !b->enabled()) continue;
            if (auto* h = dynamic_cast<Handler*>(c)) return h;
        }
    }
    return nullptr;
}

// Climbs from the object to the root. An enabled group with blocksRaycasts off makes everything
// below it transparent to the pointer, unless a group nearer to the object has ignoreParentGroups
// and ends the climb first.
bool GroupsAllowRaycast(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent().Get()) {
        for (auto& group : o->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!group->blocksRaycasts) return false;
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}

struct PointerState {
    bool down = false;
    bool dragging = false;
    Vector2 position;
    Vector2 pressPosition;
    Ref<GameObject> pressed;
    long downFrame = -1;  // the frame that sees the last down, see WentDownThisFrame
    long upFrame = -1;
};

// A frame's clocks advance when it begins, so the frame after now is frameCount + 1.
long PollFrameAfterNow() { return Engine::Current().clock().frameCount + 1; }

PointerState& Pointer() { return Engine::Current().Static<PointerState>(); }

// Depth-first visit that numbers the active objects: a parent gets a lower number than its
// children, and a later sibling a higher one than everything under an earlier sibling. With equal
// sorting, a panel numbered 3 and its button numbered 4 under the same point leave the button in
// `best`. An inactive object ends its branch and uses up no number.
void Walk(GameObject& object, int sortingOrder, long& order, Vector2 point, int& bestSorting, long& bestOrder,
          Ref<GameObject>& best) {
    if (!object.activeInHierarchy()) return;
    // A canvas replaces the inherited sorting order for itself and what lies below it. The
    // parameter is passed by value, so siblings keep theirs.
    if (auto canvas = object.GetComponent<Canvas>()) sortingOrder = canvas->sortingOrder;
    ++order;
    for (auto& graphic : object.GetComponents<Graphic>()) {
        if (!graphic->enabled() || !graphic->raycastTarget) continue;
        if (!object.transform().WorldRect().Contains(point) || !GroupsAllowRaycast(object)) continue;
        if (sortingOrder > bestSorting || (sortingOrder == bestSorting && order > bestOrder)) {
            bestSorting = sortingOrder;
            bestOrder = order;
            best = Ref<GameObject>(&object);
        }
        // One graphic is enough: the others on this object share its rectangle and its number and
        // could not change the result.
        break;
    }
    // Children are visited even when the point misses their parent, since they may reach outside
    // its rectangle.
    for (const auto& child : std::vector<Ref<GameObject>>(object.children())) {
        if (child) Walk(*child, sortingOrder, order, point, bestSorting, bestOrder, best);
    }
}

// Where an object stands in the drawing: its canvas's sorting order, then its place in the walk.
struct DrawRank {
    int sorting = 0;
    long order = -1;
};

// Must number objects exactly as Walk does, inactive branches included, or DrawnAbove would
// disagree with RaycastUI. `order` is a reference, so the count carries on from one branch or root
// to the next.
bool RankOf(const GameObject& object, const GameObject& wanted, int sortingOrder, long& order, DrawRank& rank) {
    if (!object.activeInHierarchy()) return false;
    if (auto canvas = object.GetComponent<Canvas>()) sortingOrder = canvas->sortingOrder;
    ++order;
    if (&object == &wanted) {
        rank = {sortingOrder, order};
        return true;
    }
    for (const auto& child : object.children()) {
        if (child && RankOf(*child, wanted, sortingOrder, order, rank)) return true;
    }
    return false;
}

bool FindRank(const GameObject& object, DrawRank& rank) {
    long order = 0;
    for (auto& root : Engine::Current().AllRootObjects()) {
        if (root && RankOf(*root, object, 0, order, rank)) return true;
    }
    return false;
}

bool IsSelfOrChild(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* o = object; o; o = o->parent().Get()) {
        if (o == ancestor) return true;
    }
    return false;
}

}  // namespace

// 1.7 is stored as 1, and -0.2 as 0.
void Image::SetFillAmount(float value) { fillAmount = std::clamp(value, 0.f, 1.f); }

std::string Image::Describe() const {
    std::string out = "image";
    if (!sprite.empty()) out += " " + sprite;
    if (type == Type::Filled) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " fill %.2f", fillAmount);
        out += buf;
    }
    return out;
}

std::string RawImage::Describe() const {
    if (textureObject) return "raw image " + textureObject->name();
    return texture.empty() ? "raw image" : "raw image " + texture;
}

std::string Text::Describe() const { return "text " + Quote(text); }

// The selectable's own state is tested first, then the groups from its object up to the root. A
// group with ignoreParentGroups still has its own say before it ends the climb.
bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const GameObject* o = &GetGameObject(); o; o = o->parent().Get()) {
        for (auto& group : o->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

// True means the listeners were invoked, even if there are none; false means the button refused
// the press.
bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

std::string Button::Describe() const { return IsInteractable() ? "[button]" : "[button, not interactable]"; }

void Toggle::SetIsOn(bool value) {
    // Setting the current value is silent. As the new value is stored before the listeners run, a
    // listener that sets it again ends here instead of recursing.
    if (isOn_ == value) return;
    isOn_ = value;
    onValueChanged.Invoke(value);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

std::string Toggle::Describe() const { return isOn_ ? "[toggle on]" : "[toggle off]"; }

void Canvas::ApplyScale() {
    const DeviceState& device = Device::Get();
    const float w = static_cast<float>(device.screenWidth);
    const float h = static_cast<float>(device.screenHeight);
    // Keeps the divisions and logarithms defined; with a zero or negative size the scale factor
    // stays as it was.
    if (referenceResolution.x > 0 && referenceResolution.y > 0 && w > 0 && h > 0) {
        const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
        // Blends the two ratios in logarithms, which is a weighted geometric mean. A 2160 x 1920
        // screen with the 1080 x 1920 reference has ratios 2 and 1: match 0 gives 2, match 1 gives
        // 1, and 0.5 gives about 1.41.
        scaleFactor = std::exp((1.f - m) * std::log(w / referenceResolution.x) + m * std::log(h / referenceResolution.y));
    }
    Transform& t = transform();
    // Only a root canvas takes its rectangle from the screen. Its size is divided by the scale so
    // that size times scale is the screen again: 2160 px at scale 2 are 1080 units.
    if (!t.parent()) {
        t.localPosition = {w / 2.f, h / 2.f, 0.f};
        t.localScale = {scaleFactor, scaleFactor, 1.f};
        t.sizeDelta = {w / scaleFactor, h / scaleFactor};
    }
}

// Alpha 0.5 on the object and 0.5 on its parent give 0.25. A group that ignores its parents is
// still multiplied in before the climb ends.
float EffectiveAlpha(const GameObject& object) {
    float alpha = 1.f;
    for (const GameObject* o = &object; o; o = o->parent().Get()) {
        for (auto& group : o->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            alpha *= group->alpha;
            if (group->ignoreParentGroups) return alpha;
        }
    }
    return alpha;
}

Ref<GameObject> RaycastUI(Vector2 screenPoint) {
    Ref<GameObject> best;
    // Start values below those of a real hit, so that the first target found replaces them.
    int bestSorting = -1'000'000;
    long bestOrder = -1;
    long order = 0;
    for (auto& root : Engine::Current().AllRootObjects()) {
        if (root) Walk(*root, 0, order, screenPoint, bestSorting, bestOrder, best);
    }
    return best;
}

bool DrawnAbove(const GameObject& above, const GameObject& below) {
    DrawRank a, b;
    if (!FindRank(above, a) || !FindRank(below, b)) return false;
    // Strictly greater, so an object is not drawn above itself.
    return a.sorting > b.sorting || (a.sorting == b.sorting && a.order > b.order);
}

void PointerInput::Down(Vector2 position) {
    PointerState& p = Pointer();
    p.down = true;
    p.downFrame = PollFrameAfterNow();
    p.dragging = false;
    p.position = p.pressPosition = position;
    p.pressed = RaycastUI(position);
    // With nothing hit, the pointer still counts as down for whoever polls it, but the moves and
    // the up that follow send no events.
    if (!p.pressed) return;
    if (auto* h = FindHandlerUpwards<IPointerDownHandler>(p.pressed.Get())) h->OnPointerDown({position, position, {}});
}

void PointerInput::Move(Vector2 position) {
    PointerState& p = Pointer();
    // Taken before the stored position is overwritten, so it is the step since the last pointer
    // event and not the distance from the press.
    const Vector2 delta = position - p.position;
    p.position = position;
    if (!p.down || !p.pressed) return;
    constexpr float kDragThreshold = 10.f;
    PointerEventData data{position, p.pressPosition, delta};
    // Measured from the press point, so small steps add up. After a press at (100, 100), a move to
    // (106, 100) is 6 px and no drag; (106, 108) is exactly 10 px and starts one. That same move
    // sends the begin and then the first drag.
    if (!p.dragging && (position - p.pressPosition).Magnitude() >= kDragThreshold) {
        p.dragging = true;
        if (auto* h = FindHandlerUpwards<IBeginDragHandler>(p.pressed.Get())) h->OnBeginDrag(data);
    }
    if (p.dragging) {
        if (auto* h = FindHandlerUpwards<IDragHandler>(p.pressed.Get())) h->OnDrag(data);
    }
}

void PointerInput::Up(Vector2 position) {
    PointerState& p = Pointer();
    p.position = position;
    const bool wasDown = p.down;
    p.down = false;
    if (wasDown) p.upFrame = PollFrameAfterNow();
    // The pressed object is taken out of the shared state before any handler runs, so a handler
    // that looks at the pointer already finds it released.
    Ref<GameObject> pressed = p.pressed;
    p.pressed = {};
    if (!wasDown || !pressed) return;
    PointerEventData data{position, p.pressPosition, {}};
    if (auto* h = FindHandlerUpwards<IPointerUpHandler>(pressed.Get())) h->OnPointerUp(data);
    // The up handler may have destroyed the object.
    if (!pressed) return;
    // A release after a drag ends the drag and is never a click.
    if (p.dragging) {
        p.dragging = false;
        if (auto* h = FindHandlerUpwards<IEndDragHandler>(pressed.Get())) h->OnEndDrag(data);
        return;
    }
    // The ray is cast again after the up handler, so the click depends on what lies there now.
    // Pressing a button and releasing over its label, a child, still clicks.
    Ref<GameObject> under = RaycastUI(position);
    if (under && IsSelfOrChild(under.Get(), pressed.Get())) {
        if (auto* h = FindHandlerUpwards<IPointerClickHandler>(pressed.Get())) h->OnPointerClick(data);
    }
}

bool PointerInput::IsDown() { return Pointer().down; }
Vector2 PointerInput::Position() { return Pointer().position; }
// A down during frame 7 is stamped 8, so this is true for the whole of frame 8 and false again in
// frame 9.
bool PointerInput::WentDownThisFrame() { return Pointer().downFrame == Engine::Current().clock().frameCount; }
bool PointerInput::WentUpThisFrame() { return Pointer().upFrame == Engine::Current().clock().frameCount; }

// Calls the handlers directly, at the centre of the object's rectangle: no ray is cast, so a
// covered object can be tapped, and IsDown, Position and the frame edges stay as they were. True
// means that a handler was found, not that it reacted; a button that is not interactable counts
// too.
bool PointerInput::Tap(GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    Ref<GameObject> target(&object);
    const Rect r = object.transform().WorldRect();
    const Vector2 at{r.x + r.width / 2.f, r.y + r.height / 2.f};
    PointerEventData data{at, at, {}};
    bool handled = false;
    if (auto* h = FindHandlerUpwards<IPointerDownHandler>(target.Get())) { h->OnPointerDown(data); handled = true; }
    // Each handler may destroy the target, so it is checked again before the next one is searched.
    if (!target) return handled;
    if (auto* h = FindHandlerUpwards<IPointerUpHandler>(target.Get())) { h->OnPointerUp(data); handled = true; }
    if (!target) return handled;
    if (auto* h = FindHandlerUpwards<IPointerClickHandler>(target.Get())) { h->OnPointerClick(data); handled = true; }
    return handled;
}

}  // namespace Platform
