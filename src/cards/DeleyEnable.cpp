#include "cards/DeleyEnable.h"

#include "platform/Button.h"
#include "platform/Node.h"
#include "platform/UIButtonDelegate.h"

namespace bac {

const platform::FieldTable& DeleyEnable::field_table() {
    static const platform::FieldTable table{
        platform::field<&DeleyEnable::fGapTime>("fGapTime").shown()};
    return table;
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
