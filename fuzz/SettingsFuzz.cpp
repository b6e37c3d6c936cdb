// The services' settings assets as text: SdkSettings, its bootstrap switches and the remote
// configuration defaults. The first byte chooses the reader; the rest is the asset's text.
#include "FuzzSupport.h"
#include "TevoSDK/RemoteConfigDefaultSettings.h"
#include "TevoSDK/SdkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Platform::Engine engine(Fuzz::MemoryOnly());
    const auto text = Fuzz::Text(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: (void)Tevo::SdkSettings::Parse(text); break;
        case 1: (void)Tevo::TevoSdkSwitches::Parse(text); break;
        default: (void)Tevo::RemoteConfigDefaultSettings::Parse(text); break;
    }
    return 0;
}
