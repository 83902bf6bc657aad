#pragma once
// The exchange between the player's WIN coins (the KVT tokens of the wallet) and game points.
// A toggle picks the direction: off, coins to points (PTPOINTBUY, which the wallet then has to
// approve through the QR pop-up); on, points to coins (PTTOKENGAIN, answered at once). The
// panel checks the amount against the balance it spends before it asks, and closes itself
// once it has asked or said why not; the server's answers go to the controller.
//
// The amount and preview fields may be labels or text inputs; the scene chooses.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/CallbackList.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Toggle.h"
#include "platform/UIButtonDelegate.h"
#include "session/MyInfo.h"

namespace bac::shop {

class PanelChange : public platform::Cloneable<PanelChange, platform::Behaviour> {
  public:
    static constexpr const char* kType = "PanelChange";
    static constexpr const char* kSceneName = "PanelChange";

    // An amount field takes at most the balance it spends, and never more than this.
    static constexpr std::int64_t kMaxAmount = 1000000000;
    // Points one coin buys, as the previews show them.
    static constexpr std::int64_t kPointsPerCoin = 100;
    // The factors of the two requests.
    static constexpr std::int64_t kBuyPointsFactor = 100;
    static constexpr std::int64_t kGainPointsFactor = 100000000;
    static constexpr std::int64_t kGainCoinsFactor = 100000;

    static constexpr const char* kNoCoins = "WIN 코인이 없습니다.\r\nZelmora에서 구입해주세요.";
    static constexpr const char* kNoPoints = "WP 머니가 없습니다.";
    static constexpr const char* kBadValue = "잘못된 값을 입력하셨습니다.";
    static constexpr const char* kAtLeastOne = "0 이상 입력하세요.";
    static constexpr const char* kAtMost = "{} 이하로 입력하세요.";

    // What the game controller lends the panel.
    struct Host {
        platform::RuntimeCallback<bool(std::span<const std::uint8_t>)> send;  // SendVX
        session::MyInfo* user = nullptr;
    };

    platform::Ref<platform::Toggle> togle1;
    platform::Ref<platform::Node> labelWin, labelPoint, inputWin, inputPoint, AfterWin, AfterPoint;
    platform::Ref<platform::UIButtonDelegate> delChange, delClose, delMax;
    platform::Ref<platform::Node> m_objwinwp, m_objwpwin;
    platform::Ref<platform::Node> POINTlabelWin, POINTlabelPoint, POINTinputWin, POINTinputPoint;
    platform::Ref<platform::UIButtonDelegate> delBtn10, delBtn100, delBtn1000, delBtn10000, delBtnX;
    Host host;

    void OnClickTogle(platform::Node* obj);
    void Init();
    void InitPOINT();
    void OnClick10(platform::Node* obj);
    void OnClick100(platform::Node* obj);
    void OnClick1000(platform::Node* obj);
    void OnClick10000(platform::Node* obj);
    void OnClickX(platform::Node* obj);
    void InputChangeBtn(int iAdd);
    void InputChangeWINBtn(int iAdd);
    void InputChange();
    void OnChangeValue();
    void InputChangeWIN();
    void OnClickMax(platform::Node* obj);
    void OnClickClose(platform::Node* obj);
    void OnClickChange(platform::Node* obj);

    // The text of an amount or preview field, label or text input.
    static std::string text_of(const platform::Ref<platform::Node>& field);
    static void set_text(const platform::Ref<platform::Node>& field, std::string text);

    void awake() override;
    void start() override;
    static const platform::FieldTable& field_table();

  private:
    session::MyInfo& user();
    bool points_page() const;
    void amount_button(int n);
    // The typed coin amount checked against its cap; the preview as the caller wants it.
    std::optional<std::int64_t> capped_coins();
    void say(const std::string& text, float seconds);
    template <class T>
    void send_record(const T& record);
    void send_request(bool points_to_coins, std::int64_t amount);

    session::MyInfo own_info_;
};

}  // namespace bac::shop
