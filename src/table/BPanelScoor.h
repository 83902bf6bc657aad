#pragma once
// The full scoreboard panel: the big road, the bead plate, the three derived roads and the five
// win counters.
#include <string>
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "roads/BBigLoad.h"
#include "roads/BBradroad.h"
#include "roads/BChana1Road.h"
#include "roads/BChana2Road.h"
#include "roads/BChana3Road.h"

namespace bac {
class BPanelScoor : public platform::Cloneable<BPanelScoor, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BPanelScoor";

    platform::Ref<platform::Label> m_label1, m_label2, m_label3, m_label4, m_label5;
    platform::Ref<BBigLoad> m_bigLoad;
    platform::Ref<BBradroad> m_breadroad;
    platform::Ref<BChana1Road> m_ChanaRoad;
    platform::Ref<BChana2Road> m_ChanaRoad2;
    platform::Ref<BChana3Road> m_ChanaRoad3;
    platform::Ref<platform::Node> delClose;
    std::string m_strData;

    void ShowScoorData();
    void SetScoorLabel(int a, int b, int c, int d, int e);
    void SetData(const std::string& strData);
    void OnClickClose(platform::Node* obj);
    void InitHistory();

    void awake() override;
    static const platform::FieldTable& field_table();
    void describe(nlohmann::json& out) const override;

  private:
};

}  // namespace bac
