#pragma once
// The dealer of the lobby, on "PanelSkin": one of four figures over the background of the skin
// in use. The controller asks for the look of the stored inventory when the lobby comes back
// and when a new inventory arrives, and hides the dealer while a table or the login page is up.

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "shop/SkinLooks.h"

namespace bac::shop {

class BSkinManager : public platform::Cloneable<BSkinManager, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BSkinManager";
    static constexpr const char* kSceneName = "PanelSkin";

    platform::Ref<platform::Sprite> m_sprSkin;  // a dealer picture, kept hidden
    platform::Ref<platform::Sprite> m_sprBack;  // the lobby background
    platform::Ref<platform::Node> m_objZarel;
    platform::Ref<platform::Node> m_objquella;
    platform::Ref<platform::Node> m_objBeauty;  // the Mirvo skin's figure
    platform::Ref<platform::Node> m_objVask;    // the Oxa skin's figure

    // The look of the first item in use (state 10) of the stored inventory; the built-in
    // dealer's when none is; a name no look knows leaves the look as it is.
    void ChangeSkin();
    // Hides the four figures.
    void HideDiller();

    // The skin panel of the scene, or nullptr.
    static BSkinManager* Find(platform::Scene& scene);
    static const platform::FieldTable& field_table();

  private:
    void apply(const DealerLook& look);
};

}  // namespace bac::shop
