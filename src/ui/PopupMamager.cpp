/*
 * Maps each pop-up kind to its panel node and shows or hides it. All access goes through field,
 * which picks the member for a kind; Show then activates the panel and hands text and lifetime to
 * its PopupBase, which closes it later.
 */
#include "ui/PopupMamager.h"

#include <spdlog/spdlog.h>

#include "ui/PopupBase.h"

namespace bac::ui {

using namespace bac::platform;

Ref<Node>* PopupMamager::field(POPUPTYPE type) {
    switch (type) {
        case POPUPTYPE::POPUP:
            return &m_objPopup;
        case POPUPTYPE::POPUPOK:
            return &m_objPopupOK;
        case POPUPTYPE::OKCANCLE:
            return &m_objOkCancle;
        case POPUPTYPE::NOTICE_EXIT:
            return &m_objNoticeExit;
        case POPUPTYPE::UPDATE:
            return &m_objUpdate;
        case POPUPTYPE::DISCONNECT:
            return &m_objDisconnect;
        case POPUPTYPE::TXT:
            break;
    }
    return nullptr;
}

// The cast lets this const method share the switch in field; the reference is only read.
Node* PopupMamager::GetPopup(POPUPTYPE type) const {
    auto* f = const_cast<PopupMamager*>(this)->field(type);
    return f ? f->get() : nullptr;
}

Node* PopupMamager::Show(POPUPTYPE type, const std::string& strmessage, float fTime) {
    Node* panel = GetPopup(type);
    if (!panel)
        return nullptr;
    // Activated before Init because PopupBase::awake clears the end time; if it ran after Init,
    // the new lifetime would be lost.
    panel->set_active(true);
    if (auto* base = panel->get<PopupBase>()) {
        base->Init(fTime);
        // Follows Init, which looks for the label; without one the text is dropped.
        base->SetMessage(strmessage);
    } else {
        // Such a panel stays open without the text until something hides it.
        spdlog::warn("Pop-up panel '{}' has no PopupBase", panel->name());
    }
    return panel;
}

void PopupMamager::Hide(POPUPTYPE type) {
    if (Node* panel = GetPopup(type))
        panel->set_active(false);
}

void PopupMamager::HideAll() {
    // A new kind with a panel must be added here as well as in field.
    for (auto t : {POPUPTYPE::POPUP, POPUPTYPE::POPUPOK, POPUPTYPE::OKCANCLE,
                   POPUPTYPE::NOTICE_EXIT, POPUPTYPE::UPDATE, POPUPTYPE::DISCONNECT})
        Hide(t);
}

// The prefix platform:: is needed because the member function field hides the free one inside this
// class.
const FieldTable& PopupMamager::field_table() {
    // The panels are children named after their kind.
    static const FieldTable table{
        platform::field<&PopupMamager::m_objPopup>("m_objPopup").path("Popup"),
        platform::field<&PopupMamager::m_objPopupOK>("m_objPopupOK").path("PopupOK"),
        platform::field<&PopupMamager::m_objOkCancle>("m_objOkCancle").path("OkCancle"),
        platform::field<&PopupMamager::m_objNoticeExit>("m_objNoticeExit").path("NoticeExit"),
        platform::field<&PopupMamager::m_objUpdate>("m_objUpdate").path("Update"),
        platform::field<&PopupMamager::m_objDisconnect>("m_objDisconnect").path("Disconnect"),
    };
    return table;
}

}  // namespace bac::ui
