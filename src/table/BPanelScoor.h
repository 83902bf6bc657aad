#pragma once
// The full scoreboard panel: the big road, the bead plate, the three derived roads and the five
// win counters, and the two ask buttons: "Banker next" and "Player next" make the cell each road
// would fill with that result blink for three seconds, with the mark it would get there.
#include <memory>
#include <optional>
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
    platform::Ref<platform::Node> delAskBanker, delAskPlayer;
    std::string m_strData;

    static constexpr float kAskSeconds = 3.0f;
    // The blink: on and off this often while an ask runs.
    static constexpr float kBlinkSeconds = 0.25f;
    static constexpr int kAskBanker = 9;
    static constexpr int kAskPlayer = 1;

    // Shows what `code` would mark on every road, blinking, for kAskSeconds; a new ask or new
    // data ends the one before.
    void Ask(int code);
    void OnClickAskBanker(platform::Node*) { Ask(kAskBanker); }
    void OnClickAskPlayer(platform::Node*) { Ask(kAskPlayer); }
    // The code asked while its blink runs.
    std::optional<int> asking() const;
    void update(float dt) override;

    void ShowScoorData();
    void SetScoorLabel(int a, int b, int c, int d, int e);
    void SetData(const std::string& strData);
    void OnClickClose(platform::Node* obj);
    void InitHistory();

    void awake() override;
    static const platform::FieldTable& field_table();
    void describe(nlohmann::json& out) const override;

  private:
    struct Asked {
        std::optional<roads::ResultRoadView::Asked> big, bead;
        std::optional<roads::DerivedRoad::Asked> road1, road2, road3;
    };
    void ShowAsked(bool marks_shown);
    void EndAsk();

    int m_askCode = 0;
    float m_askLeft = 0;
    int m_askPhase = 0;
    std::optional<Asked> m_asked;
};

}  // namespace bac
