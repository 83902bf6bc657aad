#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Label.h"
#include "platform/headless/HeadlessEnv.h"
#include "ui/CInstanceMsg.h"
#include "ui/CScroolText.h"
#include "ui/UiComponents.h"

using namespace bac::platform;
using namespace bac::ui;

namespace {

constexpr double kFrame = 1.0 / 100;

// A lobby strip and a table strip, 200 units wide, lane 1 half-way across and lane 2 at the
// start, as the shipped strips are laid out.
constexpr const char* kStrips = R"({
  "define": {
    "strip": {
      "params": {"room": false},
      "components": [{"type": "CScroolText", "room": "$room", "obj1": "lane1", "obj2": "lane2",
                      "objstart": "start", "objend": "end", "spriteback": "band1",
                      "spriteback1": "band2"}],
      "children": [
        {"name": "band1", "active": false}, {"name": "band2", "active": false},
        {"name": "start", "position": [100, 0]}, {"name": "end", "position": [-100, 0]},
        {"name": "lane1", "children": [{"name": "Label", "components": [{"type": "Label"}]}]},
        {"name": "lane2", "position": [100, 0],
         "children": [{"name": "Label", "components": [{"type": "Label"}]}]}
      ]
    }
  },
  "nodes": [{"name": "Lobby", "use": "strip"}, {"name": "Table", "use": "strip", "room": true}]
})";

struct Strips {
    HeadlessEnv env;
    double now = 0;
    Strips() {
        register_ui_components(env.registry);
        env.load(kStrips);
    }
    CInstanceMsg& queue() { return *CInstanceMsg::Inst(env.scene); }
    // Runs frames until the given time since the strips were made.
    void until(double t) {
        while (now + kFrame / 2 < t) {
            env.step(kFrame);
            now += kFrame;
        }
    }
    std::string lane(const std::string& strip, int n) const {
        return env.at(strip + "/lane" + std::to_string(n) + "/Label").get<Label>()->text();
    }
    bool band(const std::string& strip, int n) const {
        return env.at(strip + "/band" + std::to_string(n)).active_self();
    }
    float x(const std::string& strip, int n) const {
        return env.at(strip + "/lane" + std::to_string(n)).local_position().x;
    }
};

TEST(InstanceMsg, EachQueueHandsOutEveryMessageOnceInArrivalOrder) {
    Strips s;
    CInstanceMsg& q = s.queue();
    EXPECT_EQ(CInstanceMsg::Inst(s.env.scene), &q) << "one per scene";
    EXPECT_NE(s.env.scene.find(CInstanceMsg::kHostName), nullptr);
    q.Add("first message");
    q.Add("second message");
    EXPECT_EQ(q.GetCurrentMsg(), "first message");
    EXPECT_EQ(q.GetCurrentRoomMsg(), "first message") << "the table queue is its own";
    EXPECT_EQ(q.GetCurrentMsg(), "second message");
    EXPECT_EQ(q.GetCurrentMsg(), "");
    EXPECT_EQ(q.GetCurrentRoomMsg(), "second message");
    EXPECT_EQ(q.GetCurrentRoomMsg(), "");
    // A server that sends faster than the strips show loses its oldest, not the client's memory.
    for (std::size_t i = 0; i < CInstanceMsg::kMaxQueued + 3; ++i)
        q.Add("message " + std::to_string(i));
    EXPECT_EQ(q.listMsg.size(), CInstanceMsg::kMaxQueued);
    EXPECT_EQ(q.GetCurrentMsg(), "message 3");
}

TEST(ScroolText, LanesCrossHalfACrossingApartAndTakeTheNextMessageOnArrival) {
    Strips s;
    s.queue().Add("12345");  // five characters: taken, never shown
    s.queue().Add("news one");
    s.queue().Add("news two");
    s.queue().Add("뉴스 셋 입니다");

    s.until(2.5);
    EXPECT_NEAR(s.x("Lobby", 1), -50, 1) << "lane 1 runs from the middle to the end in one gap";
    EXPECT_NEAR(s.x("Lobby", 2), 50, 1) << "lane 2 crosses in two gaps";
    EXPECT_EQ(s.lane("Lobby", 1), "");

    s.until(5.05);  // lane 1 arrives and takes the short one
    EXPECT_EQ(s.lane("Lobby", 1), "");
    EXPECT_FALSE(s.band("Lobby", 1));
    EXPECT_NEAR(s.x("Lobby", 1), 99, 1.5) << "and starts over";
    EXPECT_NEAR(s.x("Lobby", 2), 0, 1.5) << "half a crossing behind lane 2";

    s.until(10.05);  // lane 2 arrives
    EXPECT_EQ(s.lane("Lobby", 2), "news one");
    EXPECT_TRUE(s.band("Lobby", 2));
    EXPECT_FALSE(s.band("Lobby", 1));

    s.until(15.05);
    EXPECT_EQ(s.lane("Lobby", 1), "news two");
    EXPECT_EQ(s.lane("Lobby", 2), "news one") << "a lane keeps its message for its crossing";

    s.until(20.05);
    EXPECT_EQ(s.lane("Lobby", 2), "뉴스 셋 입니다") << "characters are counted, not bytes";

    s.until(25.05);  // the queue is empty: lane 1 crosses blank
    EXPECT_EQ(s.lane("Lobby", 1), "");
    EXPECT_FALSE(s.band("Lobby", 1));
    s.until(30.05);
    EXPECT_EQ(s.lane("Lobby", 2), "");
    EXPECT_FALSE(s.band("Lobby", 2));
    EXPECT_NEAR(s.x("Lobby", 2), 99, 1.5) << "an empty strip keeps moving";

    // The table strip read its own queue: the same messages, once each, in the same order.
    EXPECT_EQ(s.queue().listMsgRoom.size(), 0u);
    EXPECT_EQ(s.lane("Table", 1), "");
}

TEST(ScroolText, AMessageShownInTheLobbyIsStillShownAtTheTable) {
    Strips s;
    s.until(4.0);
    s.queue().Add("jackpot at table 3");
    // A long frame carries lane 1 past the end: it takes the message and the rest of the frame
    // counts on its next crossing.
    s.env.step(1.5);
    s.now += 1.5;
    EXPECT_EQ(s.lane("Lobby", 1), "jackpot at table 3");
    EXPECT_EQ(s.lane("Table", 1), "jackpot at table 3");
    EXPECT_NEAR(s.x("Lobby", 1), 100 - 200 * 0.5 / 10, 0.5);
    s.until(30);
    EXPECT_NE(s.lane("Lobby", 2), "jackpot at table 3") << "each strip shows it once";
    EXPECT_NE(s.lane("Table", 2), "jackpot at table 3");
}

TEST(TimeChangeTxt, FacesSwapHalfWayThroughEachFlipEveryFiveAndAHalfSeconds) {
    HeadlessEnv env;
    register_ui_components(env.registry);
    env.load(R"({"nodes": [{"name": "Sign",
        "components": [{"type": "CTimeChangeTxt"}],
        "children": [{"name": "objMain", "active": false}, {"name": "objSide"}]}]})");
    auto main_up = [&] { return env.at("Sign/objMain").active_self(); };
    auto side_up = [&] { return env.at("Sign/objSide").active_self(); };
    double now = 0;
    std::vector<double> swaps;
    bool was_main = main_up();
    while (now < 17.5) {
        env.step(kFrame);
        now += kFrame;
        ASSERT_NE(main_up(), side_up()) << "one face at a time, at " << now;
        if (main_up() != was_main) {
            swaps.push_back(now);
            was_main = main_up();
        }
    }
    ASSERT_EQ(swaps.size(), 4u);
    for (std::size_t i = 0; i < swaps.size(); ++i)
        EXPECT_NEAR(swaps[i], 0.5 + 5.5 * static_cast<double>(i), 0.03) << i;
    // Each flip is half a turn: after four the sign faces the front again.
    EXPECT_NEAR(std::fmod(env.at("Sign").local_rotation().x, 180.0f), 0, 1);
}

}  // namespace
