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
    node().set_active(false);
}

const platform::FieldTable& BPanelScoor::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BPanelScoor, m_label1, m_label2, m_label3, m_label4, m_label5, m_bigLoad,
                   m_breadroad, m_ChanaRoad, m_ChanaRoad2, m_ChanaRoad3, delClose),
    };
    return table;
}

void BPanelScoor::describe(nlohmann::json& out) const {
    out["data"] = m_strData;
}

void BPanelScoor::OnClickClose(platform::Node*) {
    node().set_active(false);
}

void BPanelScoor::ShowScoorData() {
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
    if (is_active_and_enabled())
        ShowScoorData();
}

void BPanelScoor::InitHistory() {
    if (m_bigLoad)
        m_bigLoad->ReSetItemHistory();
}

}  // namespace bac
