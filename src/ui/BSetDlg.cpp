#include "ui/BSetDlg.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/Node.h"
#include "platform/SingletonHost.h"
#include "ui/BSoundManager.h"

namespace bac::ui {

using namespace bac::platform;

BSoundManager* BSetDlg::sound() const {
    try {
        return BSoundManager::Inst(scene());
    } catch (const platform::SingletonHostMissing& e) {
        spdlog::warn("settings dialog: {}", e.what());
        return nullptr;
    }
}

void BSetDlg::SetShow() {
    node().set_active(true);
    BSoundManager* sm = sound();
    if (sm) {
        if (sliderMusic)
            sliderMusic->set_value(sm->MusicVolume());
        if (sliderVoice)
            sliderVoice->set_value(sm->VoiceVolume());
        if (slidersound)
            slidersound->set_value(sm->EffectVolume());
    }
    if (wired_)
        return;
    // Wired after the first fill, so that opening the dialog does not write the volumes back.
    wired_ = true;
    if (delClose)
        delClose->SetInputDelegate([this](Node* obj) { OnclickClose(obj); });
    if (sliderMusic)
        sliderMusic->on_change.add([this](float v) { ChangeMusic(v); });
    if (sliderVoice)
        sliderVoice->on_change.add([this](float v) { ChangeVoice(v); });
    if (slidersound)
        slidersound->on_change.add([this](float v) { ChangeSounde(v); });
}

void BSetDlg::ChangeMusic(float fValue) {
    if (BSoundManager* sm = sound())
        sm->SetMusicVolume(fValue);
}

void BSetDlg::ChangeVoice(float fValue) {
    if (BSoundManager* sm = sound())
        sm->SetVoiceVolume(fValue);
}

void BSetDlg::ChangeSounde(float fValue) {
    if (BSoundManager* sm = sound())
        sm->SetEffectVolume(fValue);
}

int16_t BSetDlg::to_percent(float volume) {
    // The server sends whole percentages that arrive here as v / 100 in float; a plain cut
    // would turn 29 into 28.999998 and so 28, losing a step on every save. The small margin
    // keeps such values whole while 0.755 still becomes 75.
    const double p = std::floor(static_cast<double>(volume) * 100.0 + 1e-3);
    return static_cast<int16_t>(std::clamp(p, 0.0, 100.0));
}

void BSetDlg::OnclickClose(Node*) {
    PTC_USEROPTION_SAVE_REQ req;
    if (BSoundManager* sm = sound()) {
        req.nMusic = to_percent(sm->MusicVolume());
        req.nVoice = to_percent(sm->VoiceVolume());
        req.nSound = to_percent(sm->EffectVolume());
    }
    if (send_options)
        send_options(req);
    node().set_active(false);
}

const FieldTable& BSetDlg::field_table() {
    static const FieldTable table{
        BAC_FIELDS(BSetDlg, delClose, sliderMusic, sliderVoice, slidersound),
    };
    return table;
}

}  // namespace bac::ui
