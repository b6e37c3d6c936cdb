#pragma once
// UIElement: the panel component every popup and sub-panel opens and closes through. A panel is
// open while its object is active. With a show tween, opening plays the tween forward and
// closing plays it back; the object is deactivated when the tween arrives back (the listener
// that does so is added when the panel wakes).

#include <functional>

#include "framework/TweenPlayer.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"

namespace VexaEngine::UI {

// What the back key asks of a panel.
class IBackBehaviour {
public:
    virtual ~IBackBehaviour() = default;
    virtual void OnBack() = 0;
    virtual int GetIndex() = 0;
    virtual bool BlockHere() = 0;
};

class UIElement : public Platform::Behaviour, public IBackBehaviour {
public:
    Platform::Ref<Tween::TweenPlayer> localTweenShow;  // empty: opens and closes at once
    Platform::Event<> _onShowVortaEvent;  // editor-bound; fired whenever the object becomes active
    Platform::Event<> _onHideVortaEvent;  // editor-bound; fired whenever it becomes inactive
    std::function<void()> onShowEvent;    // fired before the editor event
    std::function<void()> onHideEvent;
    bool isActive = false;  // declared, not used
    bool RegisterOnBack = false;
    int indexLayer = 0;

    UIElement() = default;
    UIElement(const UIElement&) = default;

    void show() { show(false); }
    void showRelative() { show(false); }
    // Activates the object and plays the tween forward (turning a close in progress around,
    // without a restart); `immediately` also shows the end pose at once.
    void show(bool immediately);
    // Plays the tween back (the object goes when it arrives), or deactivates at once without one.
    void close();
    // With true: stops the tween at its start, fires its arrived-back event and deactivates.
    // With false: nothing.
    void close(bool immediately);
    void ShowBool(bool active);
    void hideRelative() {}

    virtual void OnBeforeSerialize() {}
    // Adds the deactivation listener to the show tween's arrived-back event.
    virtual void OnAfterDeserialize();
    void OnBack() override;
    int GetIndex() override { return indexLayer; }
    bool BlockHere() override { return RegisterOnBack; }

    // There is no load hook for components: the panel's references are final when it wakes.
    void Awake() override { OnAfterDeserialize(); }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace VexaEngine::UI
