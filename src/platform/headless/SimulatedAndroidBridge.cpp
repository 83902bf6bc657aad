#include "platform/headless/SimulatedAndroidBridge.h"

#include <spdlog/spdlog.h>

namespace bac::platform {

bool SimulatedAndroidBridge::is_package_installed(const std::string& package) const {
    if (!available())
        return false;
    return sim_.wallet_app_installed &&
           (package == "com.tovana.zelmora" || package == "com.tovana.zelmora.v3");
}

bool SimulatedAndroidBridge::is_ignoring_battery_optimizations(const std::string&) const {
    return available() && sim_.battery_exempt;
}

bool SimulatedAndroidBridge::start_activity(const std::string& action,
                                            const std::string& data_uri) {
    if (!available())
        return false;
    spdlog::info("android: startActivity {} {}", action, data_uri);
    return true;
}

bool SimulatedAndroidBridge::start_foreground_service(const std::string& service_class) {
    if (!available())
        return false;
    ++services_started_;
    spdlog::info("android: startForegroundService {}", service_class);
    return true;
}

bool SimulatedAndroidBridge::start_service(const std::string& service_class) {
    if (!available())
        return false;
    ++services_started_;
    spdlog::info("android: startService {}", service_class);
    return true;
}

bool SimulatedAndroidBridge::stop_service(const std::string& service_class) {
    if (!available())
        return false;
    spdlog::info("android: stopService {}", service_class);
    return true;
}

void SimulatedAndroidBridge::deliver_link(const std::string& url) const {
    if (link_)
        link_(url);
}

void SimulatedAndroidBridge::deliver_focus(bool focused) const {
    if (focus_)
        focus_(focused);
}

}  // namespace bac::platform
