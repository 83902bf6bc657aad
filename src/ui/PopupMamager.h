#pragma once
// The registry of the pop-up panels: one pre-built panel per kind, shown with a text and a
// lifetime after which it closes by itself.

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Node.h"

namespace bac::ui {

class PopupMamager : public platform::Cloneable<PopupMamager, platform::Behaviour> {
  public:
    static constexpr const char* kType = "PopupMamager";

    enum class POPUPTYPE : int {
        POPUP = 0,
        POPUPOK = 1,
        OKCANCLE = 2,
        TXT = 3,
        NOTICE_EXIT = 4,
        UPDATE = 5,
        DISCONNECT = 6,
    };

    platform::Ref<platform::Node> m_objPopup;
    platform::Ref<platform::Node> m_objPopupOK;
    platform::Ref<platform::Node> m_objOkCancle;
    platform::Ref<platform::Node> m_objNoticeExit;
    platform::Ref<platform::Node> m_objUpdate;
    platform::Ref<platform::Node> m_objDisconnect;

    // The panel shown, or nullptr for TXT and for a kind without a panel.
    platform::Node* Show(POPUPTYPE type, const std::string& strmessage, float fTime);
    platform::Node* GetPopup(POPUPTYPE type) const;
    void Hide(POPUPTYPE type);
    void HideAll();

    static const platform::FieldTable& field_table();

  private:
    platform::Ref<platform::Node>* field(POPUPTYPE type);
};

}  // namespace bac::ui
