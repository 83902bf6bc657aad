#pragma once
// The touch reaction of a dealer figure: a tap plays its "boin" reaction once; a tap while it
// plays does nothing, and the figure takes taps again once the reaction is nearly over.
//
// The figure is a picture, not a model with an animation controller: the reaction is a hop
// with a squash, played by this component over kBoinSeconds, with the controller's flag "bBoin"
// and the normalised time of its state kept here.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace bac::cards {

class OnColiderClick : public platform::Cloneable<OnColiderClick, platform::Behaviour>,
                       public platform::PointerHandler {
  public:
    static constexpr const char* kType = "OnColiderClick";
    static constexpr const char* kBoin = "boin";
    static constexpr const char* kIdle = "idle";
    static constexpr float kBoinSeconds = 0.8f;
    // How high the figure hops, in scene units, and how much it squashes.
    static constexpr float kHop = 36;
    static constexpr float kSquash = 0.08f;

    enum class MouseButtonType : int { Left = 0, Right = 1, Middle = 2 };

    MouseButtonType mouseButton = MouseButtonType::Left;
    bool bAction = false;  // a reaction is playing

    void OnClick();
    // The controller's flag: set while the reaction may not start again.
    bool bBoin() const { return m_bBoin; }
    const std::string& state() const { return m_strState; }
    float normalized_time() const { return m_fTime; }

    // Taps come with the left button; the figure reacts to the one it is set to.
    void on_click() override;
    void start() override;
    void update(float dt) override;
    void describe(nlohmann::json& out) const override;
    static const platform::FieldTable& field_table();

  private:
    void pose(float t);
    bool m_bBoin = false;
    std::string m_strState = kIdle;
    float m_fTime = 0;
    platform::Vec3 m_vRestPosition{};
    platform::Vec3 m_vRestScale{1, 1, 1};
};

}  // namespace bac::cards
