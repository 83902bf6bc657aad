#pragma once
// Keeps the client alive in the background on Android: at every loss of focus it starts the
// application's foreground service. Off Android it does nothing.

#include <string_view>

#include "platform/Component.h"

namespace bac::platform {
class AndroidBridge;
}

namespace bac::login {

class ForegroundServiceController
    : public platform::Cloneable<ForegroundServiceController, platform::Component> {
  public:
    static constexpr const char* kType = "ForegroundServiceController";
    static constexpr std::string_view ServiceClassName = "com.zelmora.baccarat.MyForegroundService";
    // From this API level a background start must be a foreground-service start.
    static constexpr int kForegroundServiceSdk = 26;

    static void StartPluginService(platform::AndroidBridge& android);
    static void StopPluginService(platform::AndroidBridge& android);

    // Subscribes to the focus changes of the platform.
    void awake() override;
};

}  // namespace bac::login
