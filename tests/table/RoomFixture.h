#pragma once
// A table screen loaded from the shipped scene file, with a host that records what the screen
// asks of the controller (sounds with their tween-clock time, sends, lobby switches).
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/headless/HeadlessEnv.h"
#include "roads/RoadComponents.h"
#include "shop/ShopComponents.h"
#include "support/RecordingRoomHost.h"
#include "support/SourcePath.h"
#include "table/BRoom.h"
#include "table/TableComponents.h"
#include "ui/UiComponents.h"

namespace bac::test {

inline constexpr double kFrame = 1.0 / 60;

struct RoomFixture {
    platform::HeadlessEnv env;
    RecordingHost host{env.tweener};
    BRoom* room = nullptr;

    explicit RoomFixture(double fraction_of_second = 0.0) {
        ui::register_ui_components(env.registry);
        roads::register_road_components(env.registry);
        table::register_table_components(env.registry);
        shop::register_shop_components(env.registry);
        // The table's event dialog has a file of its own, loaded before the table's.
        env.load_file(test::source_path("assets/scene/event.json"));
        env.load_file(test::source_path("assets/scene/room.json"));
        room = env.at("PanelRoom").get<BRoom>();
        room->SetHost(&host);
        env.clock.set_fraction_of_second(fraction_of_second);
        env.step(kFrame);
        // What the controller's ShowRoom(true) does to the screen.
        env.at("PanelRoom").set_active(true);
        env.step(kFrame);
    }

    platform::Node* find(std::string_view path) const { return env.scene.find(path); }
    bool shown(std::string_view path) const {
        platform::Node* n = find(path);
        return n && n->active_self();
    }
    bool enabled(std::string_view path) const {
        return find(path)->get<platform::Button>()->is_enabled();
    }
    std::string text(std::string_view path) const {
        return find(path)->get<platform::Label>()->text();
    }
    std::string banner() const { return text("PanelRoom/roomStateTxt/LabelMessage"); }
    void run(double seconds) { env.run_for(seconds); }
};

inline PTGAME_STATE snapshot(std::uint8_t state, std::uint16_t remain_ms = 0) {
    PTGAME_STATE s;
    s.byTableNo = 3;
    s.byCommissionType = 1;
    s.bySqueezeType = 1;
    s.nMinBetMoney = 1000;
    s.nMaxBetMoney = 55555;
    s.sRemainCard = 312;
    s.byGAmeState = state;
    s.nBetRemainTime = remain_ms;
    return s;
}

}  // namespace bac::test
