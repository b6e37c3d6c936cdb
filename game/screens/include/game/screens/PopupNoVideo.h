#pragma once
// The message shown when a video cannot play, offered for binding in templates; no code opens it.

#include "framework/Singleton.h"
#include "framework/UIElement.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class PopupNoVideo : public VexaEngine::Core::Singleton<PopupNoVideo> {
public:
    static constexpr const char* kNoInternetText = "No Internet Connected.\n Please Try Again!";
    static constexpr const char* kNoVideoText = "No Video Available.\n Please Try Again!";

    Platform::Ref<VexaEngine::UI::UIElement> content;
    Platform::Ref<Platform::Text> contentTxt;

    PopupNoVideo() = default;
    PopupNoVideo(const PopupNoVideo&) = default;

    // Opens the panel with the text for the cause.
    void Show(bool noInternet);
    void Close();
};

}  // namespace Plumvale
