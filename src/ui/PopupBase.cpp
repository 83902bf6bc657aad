/*
 * Gives a pop-up panel its lifetime, message, OK button and periodic event. Init or SetEvent fixes
 * an end time on the wall clock, and update compares against it each frame, closing the panel when
 * it is reached. The periodic event counts separately, on smoothed frame time.
 */
#include "ui/PopupBase.h"

#include <cmath>

#include "platform/Context.h"
#include "platform/Node.h"

namespace bac::ui {

using namespace bac::platform;

namespace {

// A lifetime as whole seconds; absurd values (NaN, infinities, beyond a few thousand years)
// are held to a range where the arithmetic stays defined.
std::int64_t whole_seconds_after(std::int64_t now, float seconds) {
    constexpr double kLimit = 1e11;
    // NaN is replaced first because clamp would let it through, and converting it to an integer is
    // undefined. Fractions are cut off: at 1000, a lifetime of 2.5 ends at 1002.
    double s = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
    s = std::clamp(s, -kLimit, kLimit);
    return static_cast<std::int64_t>(static_cast<double>(now) + s);
}

}  // namespace

const FieldTable& PopupBase::field_table() {
    static const FieldTable table{
        field<&PopupBase::m_LavelMessage>("m_LavelMessage").path("LabelMessage"),
        field<&PopupBase::m_delBtn>("m_delBtn").path(""),
        field<&PopupBase::m_delOKBtn>("m_delOKBtn").path(""),
        field<&PopupBase::slider>("slider").path(""),
    };
    return table;
}

void PopupBase::awake() {
    // An end time of 0 counts as already over, so Init or SetEvent has to run before the first
    // update, or that update closes the panel.
    m_EventEndTime = m_EventStartTime = 0;
    iOneSec = fBeforeTime = 0;
    m_bTimeEvent = false;
    find_label();
    if (m_delOKBtn)
        m_delOKBtn->SetInputDelegate([this](Node* obj) { OnOk(obj); });
}

void PopupBase::find_label() {
    if (m_LavelMessage)
        return;
    if (Node* n = field_target("m_LavelMessage"))
        m_LavelMessage = n->get<Label>();
    if (m_LavelMessage)
        return;
    // Any child label of that name, however deep.
    const std::string_view name = field_path("m_LavelMessage");
    node().visit([&](Node& n) {
        // The first match in visiting order wins; the panel's own node is left out even if it
        // bears the name.
        if (!m_LavelMessage && &n != &node() && n.name() == name)
            if (auto* l = n.get<Label>())
                m_LavelMessage = l;
    });
}

void PopupBase::start_clock(float fTime) {
    lifeTime = fTime;
    const std::int64_t now = context().clock->wall_seconds();
    m_EventEndTime = whole_seconds_after(now, fTime);
    m_EventStartTime = now;
}

void PopupBase::Init(float fTime) {
    find_label();
    start_clock(fTime);
    if (m_delOKBtn)
        m_delOKBtn->SetInputDelegate([this](Node* obj) { OnOk(obj); });
}

void PopupBase::SetMessage(const std::string& strMessage) {
    if (m_LavelMessage)
        m_LavelMessage->set_text(strMessage);
}

std::string PopupBase::GetMessage() const {
    return m_LavelMessage ? m_LavelMessage->text() : std::string();
}

// Hides the panel without running m_delBtn, unlike the end of the lifetime in update.
void PopupBase::OnOk(Node*) {
    node().set_active(false);
}

// Also restarts the lifetime, replacing the one given to Init. EndEvent stops the event but leaves
// that lifetime running.
void PopupBase::SetEvent(int iGap, float fLifeTime) {
    m_iEventGap = iGap;
    m_bTimeEvent = true;
    iOneSec = 0;
    fBeforeTime = 0;
    start_clock(fLifeTime);
}

void PopupBase::EndEvent() {
    m_bTimeEvent = false;
    iOneSec = 0;
    fBeforeTime = 0;
}

void PopupBase::update(float) {
    const Clock& clock = *context().clock;
    const std::int64_t now = clock.wall_seconds();
    if (now >= m_EventEndTime) {
        // Hidden before the button's action runs, so an action that shows the panel again is not
        // undone here.
        node().set_active(false);
        if (m_delBtn)
            m_delBtn->ExecuteDelegate();
        return;
    }
    iOneSec += clock.smooth_delta_time();
    // Rounding up makes a new second count as soon as it begins: with a gap of 3 the event fires
    // just after 2 s, then just after 5 s. Comparing with fBeforeTime limits it to one call per
    // second counted.
    const float b = std::ceil(iOneSec);
    if (b != fBeforeTime) {
        fBeforeTime = b;
        // A gap of 0 or less would divide by zero; such an event never fires.
        if (m_bTimeEvent && m_iEventGap > 0 && static_cast<std::int64_t>(b) % m_iEventGap == 0 &&
            EventNoti)
            EventNoti();
    }
    // Moves in whole-second steps: 4 s left of 10 gives 0.4. The test on lifeTime keeps the
    // division defined.
    if (slider && lifeTime > 0)
        slider->set_value(static_cast<float>(m_EventEndTime - now) / lifeTime);
}

void PopupBase::describe(nlohmann::json& out) const {
    out["lifeTime"] = lifeTime;
    out["event"] = m_bTimeEvent;
}

}  // namespace bac::ui
