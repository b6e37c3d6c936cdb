#pragma once
// The UI components the host draws and taps: image, raw image, text, button, toggle, canvas group
// and canvas, plus the pointer-handler interfaces a component implements to hear the pointer.
// Layout lives in the object's Transform (anchored position, size, pivot, scale, sibling index).

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Texture.h"

namespace Platform {

struct PointerEventData {
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
};

// Pointer handlers: a component that implements one hears the pointer on its object.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// Anything drawn; raycastTarget decides whether it catches the pointer.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    std::string sprite;  // sprite name; empty draws a plain rectangle
    Type type = Type::Simple;
    float fillAmount = 1.f;  // 0..1, used by Filled images
    bool preserveAspect = false;

    void SetFillAmount(float value);
    void SetNativeSize() {}
    std::string Describe() const override;
};

class RawImage : public Graphic {
public:
    std::string texture;  // texture name or downloaded image address
    // A texture made at run time; while it lives it is shown instead of `texture`.
    Ref<Texture2D> textureObject;
    std::string Describe() const override;
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 32;
    std::string Describe() const override;
};

class Selectable : public Behaviour {
public:
    bool interactable = true;
    // Interactable, enabled, on an active object, and no canvas group above blocks it.
    bool IsInteractable() const;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(const PointerEventData& data) override;
    // What a tap does: the click listeners, when the button can be pressed.
    bool Press();
    std::string Describe() const override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }
    void OnPointerClick(const PointerEventData& data) override;
    std::string Describe() const override;

private:
    bool isOn_ = false;
};

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

class Canvas : public Behaviour {
public:
    float scaleFactor = 1.f;
    int sortingOrder = 0;
    // The scaler: the reference resolution is matched by width (0), height (1) or between.
    Vector2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.5f;
    void Awake() override { ApplyScale(); }
    // Recomputes the scale factor and the root canvas's rectangle from the screen.
    void ApplyScale();
};

// Effective alpha of an object: its own canvas groups multiplied up the hierarchy.
float EffectiveAlpha(const GameObject& object);

// The topmost active object under a screen point that has a raycast target, or an empty Ref.
// Later siblings draw above earlier ones; canvases with a higher sorting order above lower.
Ref<GameObject> RaycastUI(Vector2 screenPoint);
// Whether `above` is drawn over `below`, ranked as RaycastUI ranks them (false when either is
// inactive). A child is drawn over its parent.
bool DrawnAbove(const GameObject& above, const GameObject& below);

// The single pointer: down, move and up in screen pixels, delivered to the handlers of the object
// under the pointer (and its parents), with drags following the object pressed.
class PointerInput {
public:
    static void Down(Vector2 position);
    static void Move(Vector2 position);
    static void Up(Vector2 position);
    static bool IsDown();
    static Vector2 Position();
    // Edges for what polls the pointer each frame: a down (or up) belongs to the first frame
    // that begins after it, so a press between two frames is seen in exactly one frame, by every
    // poller alike, even when the pointer came up again before that frame.
    static bool WentDownThisFrame();
    static bool WentUpThisFrame();
    // Press and release on an object: pointer down, up and click handlers, as a tap.
    static bool Tap(GameObject& object);
};

}  // namespace Platform
