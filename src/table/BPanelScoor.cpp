/*
 * Feeds one history string to five road views and runs the timed preview of a next result on them.
 * SetData stores the string, and ShowScoorData hands it to each road that is bound. Ask collects
 * one answer per road into m_asked, and update then counts the time down and blinks the marks
 * until EndAsk restores the plain roads. Whether m_asked holds a value is the single sign that an
 * ask is running.
 */
#include "table/BPanelScoor.h"

#include <fmt/format.h>
#include "platform/UIButtonDelegate.h"
#include "roads/BBigLoad.h"
#include "roads/BBradroad.h"
#include "roads/BChana1Road.h"
#include "roads/BChana2Road.h"
#include "roads/BChana3Road.h"

namespace bac {

void BPanelScoor::awake() {
    // Bound and hidden when the scene is built rather than at the first frame: a panel that
    // hid itself on its first start would close again right after its first opening.
    if (delClose)
        if (auto* d = delClose->get<platform::UIButtonDelegate>())
            d->SetInputDelegate([this](platform::Node* obj) { OnClickClose(obj); });
    if (delAskBanker)
        if (auto* d = delAskBanker->get<platform::UIButtonDelegate>())
            d->SetInputDelegate([this](platform::Node* obj) { OnClickAskBanker(obj); });
    if (delAskPlayer)
        if (auto* d = delAskPlayer->get<platform::UIButtonDelegate>())
            d->SetInputDelegate([this](platform::Node* obj) { OnClickAskPlayer(obj); });
    node().set_active(false);
}

const platform::FieldTable& BPanelScoor::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BPanelScoor, m_label1, m_label2, m_label3, m_label4, m_label5, m_bigLoad,
                   m_breadroad, m_ChanaRoad, m_ChanaRoad2, m_ChanaRoad3, delClose, delAskBanker,
                   delAskPlayer),
    };
    return table;
}

void BPanelScoor::describe(nlohmann::json& out) const {
    out["data"] = m_strData;
    if (auto code = asking())
        out["asking"] = *code == kAskBanker ? "banker" : "player";
}

void BPanelScoor::OnClickClose(platform::Node*) {
    // The ask ends before the panel hides, so describe reports none on a closed panel and the
    // roads are left with their plain marks.
    EndAsk();
    node().set_active(false);
}

std::optional<int> BPanelScoor::asking() const {
    if (!m_asked)
        return std::nullopt;
    return m_askCode;
}

void BPanelScoor::Ask(int code) {
    // Redrawing first takes away the marks of an ask still running, so the new answers start from
    // the stored history. It also resets m_asked, which is why the new answers are stored only
    // afterwards.
    ShowScoorData();
    Asked asked;
    if (m_bigLoad)
        asked.big = m_bigLoad->Ask(code);
    if (m_breadroad)
        asked.bead = m_breadroad->Ask(code);
    if (m_ChanaRoad)
        asked.road1 = m_ChanaRoad->Ask(code);
    if (m_ChanaRoad2)
        asked.road2 = m_ChanaRoad2->Ask(code);
    if (m_ChanaRoad3)
        asked.road3 = m_ChanaRoad3->Ask(code);
    m_asked = std::move(asked);
    m_askCode = code;
    m_askLeft = kAskSeconds;
    m_askPhase = 0;
    ShowAsked(true);
}

// Needs a value in m_asked; Ask and update call it only while there is one. An answer exists only
// for a road that was bound when Ask ran, so the answer is what gets tested here.
void BPanelScoor::ShowAsked(bool marks_shown) {
    if (m_asked->big)
        m_bigLoad->ShowAsked(*m_asked->big, marks_shown);
    if (m_asked->bead)
        m_breadroad->ShowAsked(*m_asked->bead, marks_shown);
    if (m_asked->road1)
        m_ChanaRoad->ShowAsked(*m_asked->road1, marks_shown);
    if (m_asked->road2)
        m_ChanaRoad2->ShowAsked(*m_asked->road2, marks_shown);
    if (m_asked->road3)
        m_ChanaRoad3->ShowAsked(*m_asked->road3, marks_shown);
}

void BPanelScoor::EndAsk() {
    // Without this test, closing the panel with no ask running would redraw all the roads for
    // nothing.
    if (!m_asked)
        return;
    m_asked.reset();
    m_askLeft = 0;
    ShowScoorData();
}

void BPanelScoor::update(float dt) {
    if (!m_asked)
        return;
    m_askLeft -= dt;
    if (m_askLeft <= 0) {
        EndAsk();
        return;
    }
    // On in the first quarter second, off in the next, and so on.
    const int phase = static_cast<int>((kAskSeconds - m_askLeft) / kBlinkSeconds);
    // The phase comes from the time elapsed, not from counting toggles, so a slow frame cannot
    // upset the rhythm. With 2.4 seconds left, 0.6 / 0.25 gives phase 2, which is even: marks on.
    // The roads are redrawn only when the phase changes.
    if (phase != m_askPhase) {
        m_askPhase = phase;
        ShowAsked(phase % 2 == 0);
    }
}

void BPanelScoor::ShowScoorData() {
    // The current roads: whatever was asked is over.
    m_asked.reset();
    if (m_bigLoad)
        m_bigLoad->SetHistory(m_strData);
    if (m_breadroad)
        m_breadroad->SetHistory(m_strData);
    if (m_ChanaRoad)
        m_ChanaRoad->SetHistory(m_strData);
    if (m_ChanaRoad2)
        m_ChanaRoad2->SetHistory(m_strData);
    if (m_ChanaRoad3)
        m_ChanaRoad3->SetHistory(m_strData);
}

void BPanelScoor::SetScoorLabel(int a, int b, int c, int d, int e) {
    const std::array<platform::Label*, 5> labels = {m_label1.get(), m_label2.get(), m_label3.get(),
                                                    m_label4.get(), m_label5.get()};
    const std::array<int, 5> values = {a, b, c, d, e};
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i])
            labels[i]->set_text(fmt::format("{}", values[i]));
}

void BPanelScoor::SetData(const std::string& strData) {
    m_strData = strData;
    // A hidden panel only stores the string; the next ShowScoorData call draws it.
    if (is_active_and_enabled())
        ShowScoorData();
}

void BPanelScoor::InitHistory() {
    if (m_bigLoad)
        m_bigLoad->ReSetItemHistory();
}

}  // namespace bac
