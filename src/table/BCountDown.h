#pragma once
// The betting countdown: the seconds left, a flash with a tick on each of the last five, and a
// spinner that turns while the view exists. It ends on a whole second of the wall clock and
// then closes the betting controls of the table screen.
#include <cstdint>
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/Tweener.h"

namespace bac {

class BCountDown : public platform::Cloneable<BCountDown, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BCountDown";

    platform::Ref<platform::Label> goldLabel;
    platform::Ref<platform::Sprite> spriteBakcSpin;
    platform::Ref<platform::Sprite> spriteEffect;
    int iBeforeTime = 0;
    bool m_bIng = false;
    std::int64_t m_EventEndTime = 0;
    std::int64_t m_EventStartTime = 0;
    float iOneSec = 0;
    float fBeforeTime = 0;

    void StartCountDown(float fRemainTime);
    void Counter(int moneyNum);
    void EffectImg();
    void EffImgAlpha(float alpha);
    void BackSpin1(float fAngle);
    void EndBackSpin();
    void EndBackSpin1();
    void EndCountdown();

    void awake() override;
    void late_update() override;
    static const platform::FieldTable& field_table();

  private:
    // One half turn of the spinner, then the other half.
    void SpinHalf(float from, float to, void (BCountDown::*next)());
    bool running_ = false;
    platform::TweenId spin_ = 0;
};

}  // namespace bac
