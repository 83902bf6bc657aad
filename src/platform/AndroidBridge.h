#pragma once
#include <functional>
#include <string>

namespace bac::platform {

// The Android calls of the client. Off Android every query answers "no" and every action does
// nothing; a failed platform call is logged by the backend and reported as false.
class AndroidBridge {
  public:
    virtual ~AndroidBridge() = default;
    virtual bool available() const = 0;
    virtual int sdk_int() const = 0;
    virtual std::string package_name() const = 0;
    virtual bool is_package_installed(const std::string& package) const = 0;
    virtual bool is_ignoring_battery_optimizations(const std::string& package) const = 0;
    // Starts an activity for an intent action with a data URI ("package:…").
    virtual bool start_activity(const std::string& action, const std::string& data_uri) = 0;
    virtual bool start_foreground_service(const std::string& service_class) = 0;
    virtual bool start_service(const std::string& service_class) = 0;
    virtual bool stop_service(const std::string& service_class) = 0;
    // The link the application was started with, empty when none.
    virtual std::string launch_link() const = 0;
    // Called on the main thread for each link that activates the running application.
    virtual void set_link_handler(std::function<void(const std::string&)> handler) = 0;
    // Called on the main thread when the application gains (true) or loses (false) focus.
    virtual void set_focus_handler(std::function<void(bool)> handler) = 0;
};

}  // namespace bac::platform
