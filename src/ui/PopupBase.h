#pragma once
// The timed part of every pop-up panel: it closes the panel when its lifetime (whole seconds of
// the wall clock) is over, runs an optional periodic event and shows the remaining share on an
// optional progress bar.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/CallbackList.h"
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Slider.h"
#include "platform/UIButtonDelegate.h"

namespace bac::ui {

class PopupBase : public platform::Cloneable<PopupBase, platform::Behaviour> {
  public:
    static constexpr const char* kType = "PopupBase";

    platform::Ref<platform::Label> m_LavelMessage;
    float lifeTime = -1;
    float iOneSec = 0;
    float fBeforeTime = 0;
    bool m_bTimeEvent = false;
    int m_iEventGap = 0;
    platform::Ref<platform::UIButtonDelegate> m_delBtn;
    platform::Ref<platform::UIButtonDelegate> m_delOKBtn;
    platform::Ref<platform::ProgressBar> slider;
    platform::RuntimeCallback<void()> EventNoti;
    std::int64_t m_EventEndTime = 0;
    std::int64_t m_EventStartTime = 0;

    void Init(float fTime);
    void SetMessage(const std::string& strMessage);
    std::string GetMessage() const;
    void OnOk(platform::Node* obj);
    void SetEvent(int iGap, float fLifeTime);
    void EndEvent();

    void awake() override;
    void update(float dt) override;
    void describe(nlohmann::json& out) const override;
    static const platform::FieldTable& field_table();

  private:
    void find_label();
    void start_clock(float fTime);
};

}  // namespace bac::ui
