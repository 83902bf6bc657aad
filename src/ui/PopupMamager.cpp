#include "ui/PopupMamager.h"

#include <spdlog/spdlog.h>

#include "ui/PopupBase.h"

namespace bac::ui {

using namespace bac::platform;

namespace {
constexpr const char* kFieldNames[6] = {"m_objPopup",      "m_objPopupOK", "m_objOkCancle",
                                        "m_objNoticeExit", "m_objUpdate",  "m_objDisconnect"};
}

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

Node* PopupMamager::GetPopup(POPUPTYPE type) const {
    auto* f = const_cast<PopupMamager*>(this)->field(type);
    return f ? f->get() : nullptr;
}

Node* PopupMamager::Show(POPUPTYPE type, const std::string& strmessage, float fTime) {
    Node* panel = GetPopup(type);
    if (!panel)
        return nullptr;
    panel->set_active(true);
    if (auto* base = panel->get<PopupBase>()) {
        base->Init(fTime);
        base->SetMessage(strmessage);
    } else {
        spdlog::warn("Pop-up panel '{}' has no PopupBase", panel->name());
    }
    return panel;
}

void PopupMamager::Hide(POPUPTYPE type) {
    if (Node* panel = GetPopup(type))
        panel->set_active(false);
}

void PopupMamager::HideAll() {
    for (auto t : {POPUPTYPE::POPUP, POPUPTYPE::POPUPOK, POPUPTYPE::OKCANCLE,
                   POPUPTYPE::NOTICE_EXIT, POPUPTYPE::UPDATE, POPUPTYPE::DISCONNECT})
        Hide(t);
}

void PopupMamager::awake() {
    Ref<Node>* fields[6] = {&m_objPopup,      &m_objPopupOK, &m_objOkCancle,
                            &m_objNoticeExit, &m_objUpdate,  &m_objDisconnect};
    for (int i = 0; i < 6; ++i)
        if (!*fields[i] && !paths_[i].empty())
            *fields[i] = Ref<Node>(resolve(paths_[i]));
}

void PopupMamager::remap(const CloneMap& map) {
    for (auto* f : {&m_objPopup, &m_objPopupOK, &m_objOkCancle, &m_objNoticeExit, &m_objUpdate,
                    &m_objDisconnect})
        map.remap(*f);
}

bool PopupMamager::configure(const nlohmann::json& f, std::string& error) {
    if (!check_known_fields(f,
                            {kFieldNames[0], kFieldNames[1], kFieldNames[2], kFieldNames[3],
                             kFieldNames[4], kFieldNames[5]},
                            error))
        return false;
    for (int i = 0; i < 6; ++i)
        if (!read_field(f, kFieldNames[i], paths_[i], error))
            return false;
    return true;
}

}  // namespace bac::ui
