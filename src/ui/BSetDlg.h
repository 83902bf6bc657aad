#pragma once
// The settings dialog: three volume sliders and a close button. Closing it sends the volumes to
// the server, which keeps them per account and sends them back after the next login, so the
// client itself stores no preferences.

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Slider.h"
#include "platform/UIButtonDelegate.h"
#include "protocol/SessionRecords.h"

namespace bac::ui {

class BSoundManager;

class BSetDlg : public platform::Cloneable<BSetDlg, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BSetDlg";

    platform::Ref<platform::UIButtonDelegate> delClose;
    platform::Ref<platform::Slider> sliderMusic;
    platform::Ref<platform::Slider> sliderVoice;
    platform::Ref<platform::Slider> slidersound;

    // How the saved volumes reach the server (the game controller's send path).
    std::function<void(const PTC_USEROPTION_SAVE_REQ&)> send_options;

    void SetShow();
    void ChangeMusic(float fValue);
    void ChangeVoice(float fValue);
    void ChangeSounde(float fValue);
    void OnclickClose(platform::Node* obj);

    // A volume 0..1 as the whole percentage the server stores.
    static int16_t to_percent(float volume);

    static const platform::FieldTable& field_table();

  private:
    BSoundManager* sound() const;
    bool wired_ = false;
};

}  // namespace bac::ui
