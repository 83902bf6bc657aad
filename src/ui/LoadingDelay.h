#pragma once
// The waiting dots of a panel: on the frame clock, after a pause each dot in turn lights up
// (fades in over 0.5 s) and fades out again (0.1 s), then the pause comes round again. A dot
// still visible when its turn comes again sits that pass out. Hiding the panel stops the dots;
// showing it again starts over from the pause with every dot transparent.
//
// LoadingDelayHJ is the same indicator under a second name, for a second panel.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Tweener.h"

namespace bac::platform {
class Sprite;
}

namespace bac::ui {

class LoadingDelay : public platform::Cloneable<LoadingDelay, platform::Behaviour> {
  public:
    static constexpr const char* kType = "LoadingDelay";
    static constexpr float kShow = 0.5f;  // a dot's fade in
    static constexpr float kHide = 0.1f;  // and out

    // The dots in lighting order, as paths below this node; each carries a Sprite.
    std::vector<std::string> objLoading;
    float MinTime = 0.3f;  // between two dots, and from a dot's turn to its lighting
    float MaxTime = 1.0f;  // the pause after a pass
    bool view = true;      // initialising also shows this node
    bool Relay = false;    // a lit dot stays 1 / (number of dots) seconds before it fades
    float DelayTime = 0.2f;
    float fTime = 0;
    int count = -1;
    bool start_ = false;  // the clock runs

    void Init();
    void ActiveLoadingAni(int nIndex);
    // The fade in of dot nIndex has ended.
    void OnFinishShow(int nIndex);
    void Animation(int nIndex);

    // The dots found; missing paths are left out with a warning.
    std::size_t dot_count() const { return dots_.size(); }
    platform::Sprite* dot(std::size_t i) const;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update(float dt) override;
    static const platform::FieldTable& field_table();

  protected:
    bool on_configured(std::string& error) override;

  private:
    void find_dots();
    void reset_dots();
    void fade(int nIndex, float from, float to, float delay, float duration, bool then_finish);
    void stop_tweens();

    std::vector<platform::Ref<platform::Sprite>> dots_;
    std::vector<platform::TweenId> tweens_;
};

class LoadingDelayHJ : public platform::Cloneable<LoadingDelayHJ, LoadingDelay> {
  public:
    static constexpr const char* kType = "LoadingDelayHJ";
};

}  // namespace bac::ui
