/*
 * Runs the popup manager and its panels in a headless scene, stepped at 60 frames per second. The
 * tests build a fresh fixture, show a kind of popup through the manager and then watch the
 * returned panel's active flag, text, buttons or callbacks. Lifetimes are checked as windows of
 * time rather than exact moments, because where in a wall-clock second the popup opens may shift
 * its close.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Label.h"
#include "platform/Pointer.h"
#include "platform/headless/HeadlessEnv.h"
#include "support/SourcePath.h"
#include "ui/PopupBase.h"
#include "ui/PopupMamager.h"
#include "ui/PoupOkCancle.h"
#include "ui/UiComponents.h"

using namespace bac::platform;
using namespace bac::ui;
using Kind = PopupMamager::POPUPTYPE;

namespace {

// Loads the popup scene with its components registered beforehand, then runs one frame so that a
// test starts from a scene that has already been stepped. The manager pointer belongs to the scene
// inside env and is valid only as long as this fixture.
struct Popups {
    HeadlessEnv env;
    PopupMamager* pm = nullptr;
    explicit Popups(double fraction_of_second = 0.0) {
        register_ui_components(env.registry);
        env.load_file(bac::test::source_path("assets/scene/popup.json"));
        pm = env.at("PanelPopupM").get<PopupMamager>();
        env.clock.set_fraction_of_second(fraction_of_second);
        env.step(1.0 / 60);
    }
    // Seconds of 60 fps frames until the node is inactive (or `limit` passes).
    double run_until_hidden(Node& n, double limit) {
        // Counts the time of the frames run, so a panel that is already hidden gives 0 and one
        // that never hides gives about the limit instead of looping forever.
        double t = 0;
        while (n.active_self() && t < limit) {
            env.step(1.0 / 60);
            t += 1.0 / 60;
        }
        return t;
    }
};

TEST(Popup, SceneHasEveryPanelWithItsParts) {
    Popups p;
    for (Kind k : {Kind::POPUP, Kind::POPUPOK, Kind::OKCANCLE, Kind::NOTICE_EXIT, Kind::UPDATE,
                   Kind::DISCONNECT}) {
        Node* panel = p.pm->GetPopup(k);
        ASSERT_NE(panel, nullptr) << static_cast<int>(k);
        EXPECT_FALSE(panel->active_self());
        ASSERT_NE(panel->get<PopupBase>(), nullptr);
        EXPECT_NE(panel->find("LabelMessage"), nullptr);
        // The three two-button kinds must have both delegates wired; the disconnect panel has the
        // same component but must leave its cancel delegate empty.
        const bool two_buttons = k == Kind::OKCANCLE || k == Kind::NOTICE_EXIT || k == Kind::UPDATE;
        auto* oc = panel->get<PoupOkCancle>();
        if (two_buttons || k == Kind::DISCONNECT) {
            ASSERT_NE(oc, nullptr) << panel->name();
            EXPECT_TRUE(oc->delOk);
            EXPECT_EQ(static_cast<bool>(oc->delCancle), two_buttons);
        }
    }
    EXPECT_EQ(p.pm->GetPopup(Kind::TXT), nullptr);
}

TEST(Popup, LifetimeEndsWithinItsWholeSecondWindow) {
    struct Case {
        float lifetime;
        double fraction;  // where in the wall-clock second Show happens
    };
    for (Case c : {Case{2, 0.0}, Case{2, 0.5}, Case{2, 0.98}, Case{5, 0.3}, Case{10, 0.7},
                   Case{0.5f, 0.2}, Case{0.9f, 0.9}}) {
        Popups p(c.fraction);
        Node* panel = p.pm->Show(Kind::POPUP, "hello", c.lifetime);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->active_self());
        EXPECT_EQ(panel->find("LabelMessage")->get<Label>()->text(), "hello");
        // The limit of 20 s is twice the longest lifetime here, so a panel that never closes fails
        // the upper bound below.
        const double closed = p.run_until_hidden(*panel, 20);
        const double whole = std::floor(c.lifetime);
        if (whole < 1) {
            EXPECT_NEAR(closed, 1.0 / 60, 1e-9) << "a lifetime below 1 s ends on the next frame";
        } else {
            // Closing may come up to a second early but not late: a lifetime of 2 must end after
            // more than 1 s and by 2 s, at whichever fraction it was shown.
            EXPECT_GT(closed, whole - 1) << c.lifetime << " at " << c.fraction;
            EXPECT_LE(closed, whole + 1e-9) << c.lifetime << " at " << c.fraction;
        }
    }
}

TEST(Popup, ShowingAgainRestartsTheLifetimeWithTheNewText) {
    Popups p;
    Node* panel = p.pm->Show(Kind::POPUP, "first", 2);
    // Uses up 1.5 s of the first 2 s. Had the second Show kept the old deadline, the panel would
    // close within about 0.5 s and miss the lower bound of 1 s.
    p.env.run_for(1.5);
    EXPECT_EQ(p.pm->Show(Kind::POPUP, "second", 2), panel);
    EXPECT_EQ(panel->get<PopupBase>()->GetMessage(), "second");
    const double closed = p.run_until_hidden(*panel, 5);
    EXPECT_GT(closed, 1.0);
    EXPECT_LE(closed, 2.0 + 1e-9);
}

TEST(Popup, TxtAndHideOfAClosedKindChangeNothing) {
    Popups p;
    // Comparing the whole subtree's description catches a change to a panel other than the one
    // named in the call.
    auto before = p.env.at("PanelPopupM").describe();
    EXPECT_EQ(p.pm->Show(Kind::TXT, "trace", 3), nullptr);
    p.pm->Hide(Kind::POPUPOK);
    p.pm->Hide(Kind::TXT);
    EXPECT_EQ(p.env.at("PanelPopupM").describe(), before);
    for (Kind k : {Kind::POPUP, Kind::OKCANCLE, Kind::DISCONNECT})
        p.pm->Show(k, "x", 10);
    p.pm->HideAll();
    for (auto& ch : p.env.at("PanelPopupM").children())
        EXPECT_FALSE(ch->active_self());
}

TEST(Popup, OkClosesUntilTheCallerSetsItsOwnAction) {
    Popups p;
    Node* panel = p.pm->Show(Kind::POPUPOK, "notice", 10);
    p.env.step(1.0 / 60);
    EXPECT_TRUE(Pointer::tap(*panel->find("BtnOK")));
    // No frame runs between the tap and this check, so the default action has to close the panel
    // during the tap itself.
    EXPECT_FALSE(panel->active_self());

    panel = p.pm->Show(Kind::OKCANCLE, "Are you exit?", 10);
    auto* oc = panel->get<PoupOkCancle>();
    int ok = 0, cancel = 0;
    oc->delOk->SetInputDelegate([&](Node*) { ++ok; });
    oc->delCancle->SetInputDelegate([&](Node*) { ++cancel; });
    p.env.step(1.0 / 60);
    Pointer::tap(*panel->find("BtnOK"));
    Pointer::tap(*panel->find("BtnCancel"));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(panel->active_self());  // the replaced close action did not run
}

TEST(Popup, PeriodicEventFiresAfterOneSecondThenEveryGapAndEndEventKeepsTheLifetime) {
    Popups p;
    Node* panel = p.pm->Show(Kind::POPUP, "", 10);
    auto* base = panel->get<PopupBase>();
    auto& bar = panel->add_child("bar").add<ProgressBar>();
    base->slider = &bar;
    std::vector<double> fired;
    double t = 0;
    base->EventNoti = [&] { fired.push_back(t); };
    // A gap of 2 s over a length of 180 s is expected to fire at about 1, 3 and 5 s; the next
    // would come at 7 s, after the loop ends.
    base->SetEvent(2, 180);
    int expired = 0;
    auto& del = panel->add_child("expire").add<UIButtonDelegate>();
    del.SetInputDelegate([&](Node*) { ++expired; });
    base->m_delBtn = &del;
    while (t < 6.0) {
        t += 1.0 / 60;  // the time at the end of the frame being run
        p.env.step(1.0 / 60);
    }
    ASSERT_EQ(fired.size(), 3u);
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_GE(fired[i], 1.0 + 2.0 * i - 1e-6) << i;
        EXPECT_LE(fired[i], 1.0 + 2.0 * i + 0.05) << i;
    }
    // Six of the 180 seconds are gone, which leaves the bar at 174/180, about 0.967.
    EXPECT_NEAR(bar.value(), 174.0f / 180.0f, 0.01f);

    base->EndEvent();
    base->SetMessage("still counting");
    base->lifeTime = 2;
    // Lifetime and end time are set by hand because no new Show starts the countdown here. The
    // panel must then close within 2 s without another periodic event.
    base->m_EventEndTime = p.env.clock.wall_seconds() + 2;
    const double closed = p.run_until_hidden(*panel, 5);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_GT(closed, 1.0);
    EXPECT_LE(closed, 2.0 + 1e-9);
    // The counter has run since before the periodic event, so a total of one also shows that the
    // delegate was not called during that phase.
    EXPECT_EQ(expired, 1);
}

TEST(Popup, GapOfZeroNeverFiresInsteadOfDividingByZero) {
    Popups p;
    Node* panel = p.pm->Show(Kind::POPUP, "", 10);
    auto* base = panel->get<PopupBase>();
    int fired = 0;
    base->EventNoti = [&] { ++fired; };
    base->SetEvent(0, 5);
    p.env.run_for(3);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(panel->active_self());
}

}  // namespace
