#pragma once
// The login page: the build number, the version check (with the UPDATE pop-up), the notice
// check, the Login, wallet-app and package buttons, and on Android the battery request.
//
// The page reaches the game controller only through two hooks the controller sets when it
// finds its panels: start_connection (the connection routine) and is_logged_in.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "login/NoticeManager.h"
#include "platform/CallbackList.h"
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/UIButtonDelegate.h"

namespace bac::ui {
class PopupMamager;
}

namespace bac::login {

class LoginWebGL : public platform::Cloneable<LoginWebGL, platform::Behaviour> {
  public:
    static constexpr const char* kType = "LoginWebGL";
    static constexpr const char* kGameName = "mobile_bacara";

    platform::Ref<platform::UIButtonDelegate> delBtnLogin;
    platform::Ref<platform::UIButtonDelegate> delBtnAPK;
    platform::Ref<platform::UIButtonDelegate> delBtnFull;
    platform::Ref<platform::Label> m_label;
    bool bLogin = false;
    std::map<std::string, int32_t> mapVersion;
    std::map<std::string, std::string> mapChannel;
    int32_t bundleVersionCode = 0;
    bool m_bGetVersion = false;

    platform::RuntimeCallback<void()> start_connection;
    platform::RuntimeCallback<bool()> is_logged_in;

    void OnClickLogIn(platform::Node* obj);
    void OnClickZelmoraApk(platform::Node* obj);
    void OnClickAPK(platform::Node* obj);
    void OnClickFullScreen(platform::Node* obj);
    void CheckVersion();
    void LoadVersionXmlData(const std::string& strUrl, std::function<void()> done);
    // False, with a log line and mapVersion left empty, for a malformed document: a "GOOGLE"
    // value that is neither a number nor "NULL", or a key given twice.
    bool ParseVersionData(std::string_view document);
    int32_t GetVerSionData() const;
    std::string GetChannelData() const;
    void CheckNotice();
    void NoticePopup(const CNoticeInfo& notice);
    void CloaseNotiOk(platform::Node* obj);
    void killGame(platform::Node* obj);
    void RequestIgnoreBatteryOptimization();

    // The notice manager of the run; the controller reads GetNoticeIP from it.
    NoticeManager& notices();

    void awake() override;
    void late_update() override;
    static const platform::FieldTable& field_table();

  private:
    ui::PopupMamager* popups() const;
    std::string store_page() const;
    std::string package_address() const;

    // Not copied with the component: a copy starts with its own manager.
    std::shared_ptr<NoticeManager> m_notices;
};

}  // namespace bac::login
