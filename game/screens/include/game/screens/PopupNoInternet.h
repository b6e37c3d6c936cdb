#pragma once
// The no-connection popup. Its users make it from "UI/PopupNoInternet" when Instance() finds
// none, at the root of the scene; it then survives scene loads and stays the single instance.
// While its object is active it closes itself in the first frame the network is reachable.

#include "framework/Singleton.h"
#include "framework/UIElement.h"

namespace Plumvale {

class PopupNoInternet : public VexaEngine::Core::Singleton<PopupNoInternet> {
public:
    static constexpr const char* kTemplatePath = "UI/PopupNoInternet";

    Platform::Ref<VexaEngine::UI::UIElement> content;

    PopupNoInternet() = default;
    PopupNoInternet(const PopupNoInternet&) = default;

    void Awake() override;
    void Update() override;
    void Show();
    // Closes the panel when its component is enabled.
    void Close();
};

}  // namespace Plumvale
