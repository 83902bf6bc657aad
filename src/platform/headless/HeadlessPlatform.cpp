#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>

namespace bac::platform {

bool RecordingAndroidBridge::is_package_installed(const std::string& p) const {
    return std::find(installed_packages.begin(), installed_packages.end(), p) !=
           installed_packages.end();
}

bool RecordingAndroidBridge::start_activity(const std::string& action, const std::string& data) {
    calls.push_back("start_activity " + action + " " + data);
    return is_android;
}

bool RecordingAndroidBridge::start_foreground_service(const std::string& cls) {
    calls.push_back("start_foreground_service " + cls);
    return is_android;
}

bool RecordingAndroidBridge::start_service(const std::string& cls) {
    calls.push_back("start_service " + cls);
    return is_android;
}

bool RecordingAndroidBridge::stop_service(const std::string& cls) {
    calls.push_back("stop_service " + cls);
    return is_android;
}

void RecordingAndroidBridge::activate_link(const std::string& link) const {
    if (link_)
        link_(link);
}

void RecordingAndroidBridge::change_focus(bool focused) const {
    if (focus_)
        focus_(focused);
}

std::optional<ImageData> RecordingQrEncoder::encode(std::string_view text, int size) {
    texts.emplace_back(text);
    if (size <= 0 || size > 4096)
        return std::nullopt;
    ImageData img;
    img.width = img.height = size;
    img.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    return img;
}

}  // namespace bac::platform
