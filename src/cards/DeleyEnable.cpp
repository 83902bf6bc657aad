#include "cards/DeleyEnable.h"

#include "platform/Button.h"
#include "platform/Node.h"
#include "platform/UIButtonDelegate.h"

namespace bac {

bool DeleyEnable::configure(const nlohmann::json& fields, std::string& error) {
    return platform::check_known_fields(fields, {"fGapTime"}, error) &&
           platform::read_field(fields, "fGapTime", fGapTime, error);
}

void DeleyEnable::describe(nlohmann::json& out) const {
    out["fGapTime"] = fGapTime;
}

// Bound at start, after every awake: the table screen sets its button callbacks in its awake
// and replaces whatever was there.
void DeleyEnable::start() {
    platform::Ref<DeleyEnable> self(this);
    for (auto* d : node().get_all<platform::UIButtonDelegate>())
        d->AddInputDelegate([self](platform::Node*) {
            if (self)
                self->OneSec();
        });
}

void DeleyEnable::set_button(bool enabled) {
    if (auto* b = node().get<platform::Button>())
        b->set_enabled(enabled);
}

void DeleyEnable::OneSec() {
    fdelayTime = fGapTime;
    set_button(false);
    m_bPlayTimeOneSec = true;
}

void DeleyEnable::update(float dt) {
    fdelayTime -= dt;
    if (fdelayTime < 0) {
        if (m_bPlayTimeOneSec) {
            set_button(true);
            m_bPlayTimeOneSec = false;
        }
        fdelayTime = fGapTime;
    }
}

}  // namespace bac
