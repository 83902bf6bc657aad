#pragma once
// The lobby "LobbyList": the scrolling list of the ten table entries, the balance, shop and exit
// buttons, and the back key's exit question. The controller routes the table list and scoreboard
// update messages here; every message only rewrites the labels and cells of one entry.

#include <array>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/UIButtonDelegate.h"
#include "protocol/TableRecords.h"

namespace bac {

namespace ui {
class PopupMamager;
}
namespace lobby {
class LobbyHost;
}

class BLobbyListItem;

class BLobbyList : public platform::Cloneable<BLobbyList, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BLobbyList";
    static constexpr const char* kSceneName = "LobbyList";
    static constexpr int kRoomCount = 10;
    static constexpr const char* kExitQuestion = "Are you exit?";
    static constexpr float kExitQuestionTime = 10;

    platform::Ref<platform::Node> m_objBtnFull;
    platform::Ref<platform::TableLayout> gTable;
    platform::Ref<platform::Node> gTableTransform;
    platform::Ref<platform::ScrollView> gScrollview;
    platform::Ref<platform::Node> gridItemRoom;
    platform::Ref<platform::Node> m_objPanelShop;
    platform::Ref<platform::UIButtonDelegate> delExit;
    platform::Ref<platform::UIButtonDelegate> delShop;
    platform::Ref<platform::UIButtonDelegate> delMoney;
    // The entry of table n at index n - 1.
    std::array<platform::Ref<platform::Node>, kRoomCount> m_ListRoomObject;
    platform::Ref<platform::Label> m_labelID;
    platform::Ref<platform::Label> m_labelMoney;
    int mWidth = 0;
    int mHeight = 0;
    platform::Ref<ui::PopupMamager> m_PopupManager;

    void SetRoomData(const PTTABLE_LIST_INFO& info);
    void SetRoomScoreUpData(const PTTABLE_SCOREBOARD_UPDATE& info);

    void DoMoney(platform::Node* obj);
    void DoShop(platform::Node* obj);
    void DoExit(platform::Node* obj);
    void Doescape();
    void killGame(platform::Node* obj);
    void OnCloseOkCancle(platform::Node* obj);
    void OnClickFullScreen(platform::Node* obj);
    // The back or escape key went down; the web player has no back key of its own.
    void OnBackKey();

    void MakeItemCount();
    void SetTopPos();

    // The entry of a table number, or nullptr outside 1-10.
    BLobbyListItem* item(int iTableNo) const;

    void set_host(lobby::LobbyHost* host);
    // As set_host, the lobby keeping the host alive.
    void set_host(std::shared_ptr<lobby::LobbyHost> host);
    lobby::LobbyHost* host() const { return m_host; }
    // The game's news page, opened instead of quitting where the system keeps the program: the
    // host's; without a host (a scene file previewed on its own) the scene's "news_page".
    std::string news_page() const;

    // The entries are made as soon as the lobby is in the scene, so that a table message
    // arriving before the lobby's first frame finds them.
    void awake() override;
    void start() override;
    void remap(const platform::CloneMap& map) override;
    // "OnBackKey", as the control channel and the window send it to every root.
    void receive_message(std::string_view name, const std::any* param) override;
    // Paths of the scene objects (defaults in brackets): "table" [gScrollview/gTable],
    // "scrollview" [gScrollview], "full_button" [BtnFull], "shop_panel" [/PanelShop], "popups"
    // [/PanelPopupM], the buttons and labels by their own names; values "template"
    // [LobbyListItem] and "news_page".
    static const platform::FieldTable& field_table();

  private:
    void resolve();

    lobby::LobbyHost* m_host = nullptr;
    std::shared_ptr<lobby::LobbyHost> m_ownedHost;
    // The lobby started before the controller became its host: its music waits for the host.
    bool m_bMusicPending = false;
    std::string m_strTemplateName = "LobbyListItem";
    std::string m_strNewsPage = "https://127.0.0.1:14203/news/list.vexa";
};
}  // namespace bac
