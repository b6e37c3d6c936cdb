#pragma once
// The strip drawn behind AdMob banners. Before its first frame it takes the banner strip's
// height and switches itself off; from then on only the facade's banner routers switch it.

#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

namespace Tevo {

class BannerBackground : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Canvas> canvas;  // its scale factor turns pixels into canvas units

    // Sets the rect's height and keeps its width.
    void SetHeight(float height);

    void Awake() override;
    void Start() override;

private:
    Platform::Ref<Platform::Transform> rect_;
};

}  // namespace Tevo
