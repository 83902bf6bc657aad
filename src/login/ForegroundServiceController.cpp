#include "login/ForegroundServiceController.h"

#include <spdlog/spdlog.h>

#include <string>

#include "platform/AndroidBridge.h"
#include "platform/Context.h"

namespace bac::login {

void ForegroundServiceController::StartPluginService(platform::AndroidBridge& android) {
    if (!android.available())
        return;
    const std::string cls(ServiceClassName);
    // A failed call is logged by the bridge; the client goes on as if it had not been made.
    if (android.sdk_int() >= kForegroundServiceSdk)
        android.start_foreground_service(cls);
    else
        android.start_service(cls);
    spdlog::info("Foreground Service Started.");
}

void ForegroundServiceController::StopPluginService(platform::AndroidBridge& android) {
    if (!android.available())
        return;
    android.stop_service(std::string(ServiceClassName));
    spdlog::info("Foreground Service Stopped.");
}

void ForegroundServiceController::awake() {
    platform::AndroidBridge* android = context().android;
    if (!android)
        return;
    // The bridge outlives the scene; the handler must not reach a destroyed component.
    platform::Ref<ForegroundServiceController> self(this);
    android->set_focus_handler([self, android](bool focused) {
        if (!focused && self)
            StartPluginService(*android);
    });
}

}  // namespace bac::login
