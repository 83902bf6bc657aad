#pragma once
// The Android calls on a machine without Android: a device described by settings (API level,
// whether the app is exempt from battery optimisation, whether the wallet app is installed)
// that answers the queries from them and logs every action it is asked for. Links and focus
// changes come from the program (the --link option, a second instance, the window's focus
// events, the control channel) through deliver_link and deliver_focus.

#include <functional>
#include <string>

#include "platform/AndroidBridge.h"

namespace bac::platform {

struct AndroidSimulation {
    int sdk = 0;  // 0: no Android device, every call does nothing
    bool battery_exempt = false;
    bool wallet_app_installed = false;
    std::string package = "com.zelmora.baccarat";
    std::string start_link;
};

class SimulatedAndroidBridge final : public AndroidBridge {
  public:
    explicit SimulatedAndroidBridge(AndroidSimulation sim) : sim_(std::move(sim)) {}

    bool available() const override { return sim_.sdk > 0; }
    int sdk_int() const override { return sim_.sdk; }
    std::string package_name() const override { return sim_.package; }
    bool is_package_installed(const std::string& package) const override;
    bool is_ignoring_battery_optimizations(const std::string& package) const override;
    bool start_activity(const std::string& action, const std::string& data_uri) override;
    bool start_foreground_service(const std::string& service_class) override;
    bool start_service(const std::string& service_class) override;
    bool stop_service(const std::string& service_class) override;
    std::string launch_link() const override { return sim_.start_link; }
    void set_link_handler(std::function<void(const std::string&)> handler) override {
        link_ = std::move(handler);
    }
    void set_focus_handler(std::function<void(bool)> handler) override {
        focus_ = std::move(handler);
    }

    // On the main thread.
    void deliver_link(const std::string& url) const;
    void deliver_focus(bool focused) const;
    int services_started() const { return services_started_; }

  private:
    AndroidSimulation sim_;
    std::function<void(const std::string&)> link_;
    std::function<void(bool)> focus_;
    int services_started_ = 0;
};

}  // namespace bac::platform
