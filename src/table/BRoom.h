#pragma once
// The table screen "PanelRoom": one baccarat table while the user is seated. The server runs the
// table; the phase handlers below show what each of its messages changes. The screen keeps no
// phase variable of its own: the phase is what the controls currently show.
//
// The betting handlers (BRoomBetting.cpp) and the result display (BRoomResult.cpp) are the
// seams that betting, chips and results build on.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include "cards/BRoomCardMove.h"
#include "cards/CardTable.h"
#include "platform/CallbackList.h"
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/Toggle.h"
#include "protocol/ShopRecords.h"
#include "protocol/TableRecords.h"
#include "roads/BHistoryM.h"
#include "session/BBetInfo.h"
#include "session/BetHistoryInfo.h"
#include "session/MyInfo.h"
#include "table/BCountDown.h"
#include "table/BPanelHistory.h"
#include "table/BPanelScoor.h"
#include "table/BRoomTop.h"
#include "table/BSaveBetSpriteHistory.h"
#include "table/CoupHistory.h"
#include "table/RoomHost.h"
#include "transport/CMarshal.h"
#include "ui/PopupBase.h"

namespace bac {
class BChipAniManager;

class BRoom : public platform::Cloneable<BRoom, platform::Behaviour>, public cards::CardTable {
  public:
    static constexpr const char* kType = "BRoom";
    static constexpr const char* kSceneName = cards::CardTable::kSceneName;

    // Scene references, in the order of the screen's fields. Panels whose behaviours come with
    // betting, chips and results are held as their objects.
    platform::Ref<platform::Node> m_ResultUserList;
    platform::Ref<BPanelScoor> m_PanelScoor;
    platform::Ref<table::BPanelHistory> m_PanelHistory;
    platform::Ref<platform::Node> delBtnScoor, delBtnHistory, delTestStart, delEventDlg, delBtnSet;
    std::array<platform::Ref<platform::Toggle>, 5> delChip;  // delChip1 … delChip5
    platform::Ref<platform::Node> delRebet, delDouble, delClear, derUndo;
    platform::Ref<platform::Node> m_BetZoneObj;
    platform::Ref<platform::Node> delPPare, delPlayer, delTie, delBanker, delBPare;
    platform::Ref<platform::Node> delLeave;
    platform::Ref<platform::Label> labelTitle;
    platform::Ref<platform::Node> spriteBankerNoCommision;
    platform::Ref<ui::PopupBase> roomStateTxt;
    platform::Ref<BCountDown> countDown;
    platform::Ref<platform::Node> objBetLock;
    platform::Ref<BRoomCardMove> roomCardMove;
    platform::Ref<platform::Node> chipAniManager;
    std::string PanelCard = "PanelCardCut";       // template of the card panel
    std::string countDownTemplate = "CountDown";  // template of the countdown view
    // Where the countdown view and the card panel are made: the screen itself unless the scene
    // names a child that is drawn below the banner and the scoreboard panel.
    std::string roundLayer = ".";
    platform::Ref<BRoomTop> roomTop;
    platform::Ref<BHistoryM> historyM;
    platform::Ref<platform::Node> LabelResultMoney;
    platform::Ref<platform::Node> labelResultPosMg;
    platform::Ref<platform::Node> labelUserTotal;
    platform::Ref<BSaveBetSpriteHistory> saveBetHistoryMg;
    platform::Ref<platform::Node> m_BEventDlg;
    platform::Ref<platform::Node> m_BSetDlg;
    session::BBetInfo cBetInfo;

    int m_iTableNo = 0;
    std::optional<PTGAME_STATE> m_RoomState;
    PTGAME_PLAY_START m_PlayStart{};
    int m_iRemainCardNum = 0;
    std::string m_strHistory;
    std::map<int, session::BetHistoryInfo> mapBetHistory;
    bool m_bRebet = false;
    PTGAME_ROUND_WIN m_recvinfo{};
    // The coups seen since the player sat down, for the history panel.
    table::CoupHistory m_CoupHistory;

    // The table screen of a scene, or nullptr.
    static BRoom* Find(platform::Scene& scene);

    // The host is set by whoever builds the client (or by a test); without one the screen keeps
    // its own empty user data and plays and sends nothing.
    void SetHost(RoomHost* host) { host_ = host; }
    void SetHost(std::shared_ptr<RoomHost> host) {
        owned_host_ = std::move(host);
        host_ = owned_host_.get();
    }
    RoomHost* host() const { return host_; }
    session::MyInfo& GetMyInfo();
    void EffectPlay(int iID) override;
    void VoicePlay(int iID) override;
    void PlayNum(int iID);
    template <Record T>
    void SendVX(const T& sendObj) {
        std::array<uint8_t, wire_size_v<T>> body{};
        CMarshal::write(sendObj, body);
        if (RoomHost* h = host())
            h->SendBody(std::span<const uint8_t>(body));
    }

    // Phase handlers of the game dispatch.
    void SetRoomState(const PTGAME_STATE& state);
    void SetState();
    void SetRoomHistory(const PTGAME_HISTORY& history);
    void SetRoomShuffle();
    void SetRoomBetStart(float iRemainTime);
    void SetRoomBetEnd();
    void SetRoomGamePlayStart(const PTGAME_PLAY_START& info);
    void SetRoomGameSettle();

    // Other entry points.
    void EndBetTime();
    void SetTableNo(int iNo);
    int GetRoomNo() const { return m_iTableNo; }
    void Leave();
    void OnClickLeave(platform::Node* obj);
    bool IsBet() const;
    void ShowExitBtn();
    void ShowRoomState(const std::string& strmsg, float fTime);
    // Each spot's "min - max" under its payout, so no limit is learnt from a refusal.
    void ShowSpotLimits(std::int64_t min_bet, std::int64_t max_bet);
    void InitBetSelectToggle(bool bShow);
    void UpdateBottomInfo();
    void MakeCardPanel();
    void GamePlayStart();
    void InClickScoor(platform::Node* obj);
    // The history panel's button: opens it (or closes it when open); sends nothing.
    void OnClickHistory(platform::Node* obj);
    // The back key at the table closes the panel open over it (history or scoreboard) before
    // it may leave the table; true when it closed one.
    bool ClosePanel();
    void OnClickSet(platform::Node* obj);
    void OnClickTestStart(platform::Node* obj);
    void OnClickEventDlg(platform::Node* obj);
    // The event answers. The ranking's own rows are filled by whoever holds the ranking (the
    // controller); these only open the dialog, or credit the bet mission.
    void RecvEventVexa();
    void recvEventDlg(const PTGAME_EVENT_INFO_POPUP_RESULT& info);
    void recvEventDlg2(const PTGAME_EVENT_INFO_POPUP_RESULT_VER2& info);
    void recvEventBetMission(const PTGAME_EVENT_BETMISSION_RESULT& info);
    void SendEvent2();
    void SetRemainCardDown() override;

    // Betting (BRoomBetting.cpp).
    void ClearAllBetHistory();
    void ClearMySaveBetMoney();
    void OnClickBetPos1(platform::Node* obj);
    void OnClickRebet(platform::Node* obj);
    void OnClickDouble(platform::Node* obj);
    void OnClickClear(platform::Node* obj);
    void OnclickUndo(platform::Node* obj);
    bool IsBetCheckMyMoney(std::int64_t iBetMoney);
    bool IsBetCheckDouble(bool bDouble);
    void AddBetHistory();
    void UndoBetHistory();
    const session::BetHistoryInfo* CurrentBetHistory() const;
    int BetHistoryCnt() const { return static_cast<int>(mapBetHistory.size()); }
    void MakeChipBetResultInPos(int iPos, std::int64_t iBetMoney);
    platform::Node* GetBetPos(int iPos) const;
    // Server answers of the betting period.
    void DoBetResult(const PTGAME_BET_RESULT& info);
    void DoBetAlarm(const PTGAME_BET_ALARM& info);
    void DoBetCancelResult(const PTGAME_BET_CANCEL_RESULT& info);
    void recvfBetCancelResult(const PTGAME_BET_CANCEL_PART_RESULT& info);

    // Result display (BRoomResult.cpp), called by the dealing sequence.
    void ShowSubPoint(int iCardPos) override;
    void ShowResult() override;
    void ShowGameResult();
    void onstartMoneyCalculage();
    void ShowSucessUserList();
    void BetResult(const PTGAME_PLAY_FINAL_BETRESULT& info);
    void recvResultUserList(const PTGAME_ROUND_WIN& info);
    // Observers of the two calls above, for the result display and for tests of the deal.
    platform::CallbackList<int> onShowSubPoint;
    platform::CallbackList<> onShowResult;

    void awake() override;
    void start() override;
    void describe(nlohmann::json& out) const override;
    // Every part of the screen by its node name; the templates and the round layer by name.
    static const platform::FieldTable& field_table();

  private:
    // The parts of the phase handlers that belong to the result display and the chips.
    void ResultClearWinDisplay();
    void ResultSetTotals(const PTGAME_STATE& state);
    void ResultClearTotals();
    void ResultSetCommissionLook(int iType);
    void ChipsInit();
    void ResultAwake();
    BChipAniManager* chips() const;
    void show_popup(const std::string& text, float fTime);
    std::optional<std::int64_t> selected_chip() const;

    void bind(const platform::Ref<platform::Node>& button, void (BRoom::*handler)(platform::Node*));
    static void set_enabled(const platform::Ref<platform::Node>& button, bool enabled);
    static void set_shown(const platform::Ref<platform::Node>& node, bool shown);
    void destroy_countdown();
    void show_remain_cards(int count);
    platform::Node& round_parent();
    void destroy_card_panel();
    // The history panel follows the coups while it is open.
    void history_changed();

    RoomHost* host_ = nullptr;
    std::shared_ptr<RoomHost> owned_host_;
    session::MyInfo own_info_;
};

}  // namespace bac
