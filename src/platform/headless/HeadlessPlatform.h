#pragma once
// Stand-ins for the platform services when no window or device is there: a settable platform
// kind, an Android bridge that records its calls, and a QR encoder that records its texts.

#include <string>
#include <vector>

#include "platform/AndroidBridge.h"
#include "platform/PlatformInfo.h"
#include "platform/QrEncoder.h"

namespace bac::platform {

class HeadlessPlatformInfo : public PlatformInfo {
  public:
    PlatformKind kind_value = PlatformKind::Desktop;
    std::string version = "0.1.0";
    ScreenSize screen{1280, 720};

    PlatformKind kind() const override { return kind_value; }
    std::string app_version() const override { return version; }
    ScreenSize screen_size() const override { return screen; }
    void quit() override { quit_ = true; }
    bool quit_requested() const override { return quit_; }

  private:
    bool quit_ = false;
};

class RecordingAndroidBridge : public AndroidBridge {
  public:
    bool is_android = false;
    int sdk = 0;
    std::string package = "app.package";
    std::vector<std::string> installed_packages;
    bool ignoring_battery_optimizations = false;
    std::string start_link;
    // "start_activity action data", "start_foreground_service cls", "start_service cls", ...
    std::vector<std::string> calls;

    bool available() const override { return is_android; }
    int sdk_int() const override { return sdk; }
    std::string package_name() const override { return package; }
    bool is_package_installed(const std::string& p) const override;
    bool is_ignoring_battery_optimizations(const std::string&) const override {
        return ignoring_battery_optimizations;
    }
    bool start_activity(const std::string& action, const std::string& data_uri) override;
    bool start_foreground_service(const std::string& cls) override;
    bool start_service(const std::string& cls) override;
    bool stop_service(const std::string& cls) override;
    std::string launch_link() const override { return start_link; }
    void set_link_handler(std::function<void(const std::string&)> h) override {
        link_ = std::move(h);
    }
    void set_focus_handler(std::function<void(bool)> h) override { focus_ = std::move(h); }

    // What the device would do: activate a link, change the focus.
    void activate_link(const std::string& link) const;
    void change_focus(bool focused) const;

  private:
    std::function<void(const std::string&)> link_;
    std::function<void(bool)> focus_;
};

class RecordingQrEncoder : public QrEncoder {
  public:
    std::vector<std::string> texts;
    // A white picture of the asked size: enough for logic that only shows it.
    std::optional<ImageData> encode(std::string_view text, int size) override;
};

}  // namespace bac::platform
