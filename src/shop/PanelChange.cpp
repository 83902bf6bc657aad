/*
 * Runs the exchange form: button and typing events read an amount from the scene, cap it, write
 * the converted preview, and finally build one marshalled request. The toggle decides which set of
 * fields every shared handler works on. Button amounts and typed amounts meet in the same check
 * for each direction, so the cap is kept in one place per direction. awake() has to bind the
 * handlers before events can arrive, and start() then brings the visible page in line with the
 * toggle. The fields themselves hold the amount; OnClickChange reads it from there again instead
 * of relying on a stored number.
 */
#include "shop/PanelChange.h"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "platform/Label.h"
#include "platform/ParseNumber.h"
#include "platform/Scene.h"
#include "platform/TextInput.h"
#include "protocol/SessionRecords.h"
#include "transport/CMarshal.h"
#include "ui/PopupMamager.h"

namespace bac::shop {

using platform::Node;
using platform::Ref;
using Kind = ui::PopupMamager::POPUPTYPE;

namespace {

// The coins that many points buy back at the server's rate, 100 points a coin: "3" for 300, and
// "2.5" or "0.02" for amounts the server does not take, since it gives back whole coins only.
std::string coins_for_points(std::int64_t points) {
    // Division truncates toward zero, so both parts carry the sign of points: -250 gives -2 and
    // -50.
    const std::int64_t whole = points / PanelChange::kPointsPerCoin;
    const std::int64_t cents = points % PanelChange::kPointsPerCoin;
    if (cents == 0)
        return std::to_string(whole);
    // With a whole part of 0 the sign would be lost, so -50 gets its "-" here and reads "-0.5";
    // -250 already has it from the -2.
    std::string text = fmt::format("{}{}.{:02}", points < 0 && whole == 0 ? "-" : "", whole,
                                   cents < 0 ? -cents : cents);
    // One trailing zero at most can be there, as cents is not 0: "2.50" becomes "2.5", while
    // "0.02" stays.
    if (text.back() == '0')
        text.pop_back();
    return text;
}

}  // namespace

const platform::FieldTable& PanelChange::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        BAC_FIELDS(PanelChange, togle1, labelWin, labelPoint, inputWin, inputPoint, AfterWin,
                   AfterPoint, delChange, delClose, delMax, m_objwinwp, m_objwpwin, POINTlabelWin,
                   POINTlabelPoint, POINTinputWin, POINTinputPoint, delBtn10, delBtn100, delBtn1000,
                   delBtn10000, delBtnX),
    };
    return table;
}

// Tries the text input before the label, so a node carrying both is read as an input. A missing
// node or one with neither gives an empty string.
std::string PanelChange::text_of(const Ref<Node>& field) {
    if (!field)
        return {};
    if (auto* input = field->get<platform::TextInput>())
        return input->text();
    if (auto* label = field->get<platform::Label>())
        return label->text();
    return {};
}

// Looks for the component in the same order as text_of, so what is written here is what text_of
// reads back. A field the scene lacks is skipped.
void PanelChange::set_text(const Ref<Node>& field, std::string text) {
    if (!field)
        return;
    if (auto* input = field->get<platform::TextInput>())
        input->set_text(std::move(text));
    else if (auto* label = field->get<platform::Label>())
        label->set_text(std::move(text));
}

// Falls back to the panel's own record when the host lends none, so callers can use the reference
// without a null check.
session::MyInfo& PanelChange::user() {
    return host.user ? *host.user : own_info_;
}

// A scene without the toggle counts as the coins-to-points page.
bool PanelChange::points_page() const {
    return togle1 && togle1->is_on();
}

void PanelChange::awake() {
    Ref<PanelChange> self(this);
    auto bind = [&](const Ref<platform::UIButtonDelegate>& button, void (PanelChange::*f)(Node*)) {
        // The handler keeps a Ref, not a bare this, and tests it at each call, because the button
        // may outlive the panel.
        if (button)
            button->SetInputDelegate([self, f](Node* obj) {
                if (self)
                    (self.get()->*f)(obj);
            });
    };
    bind(delChange, &PanelChange::OnClickChange);
    bind(delClose, &PanelChange::OnClickClose);
    bind(delMax, &PanelChange::OnClickMax);
    bind(delBtn10, &PanelChange::OnClick10);
    bind(delBtn100, &PanelChange::OnClick100);
    bind(delBtn1000, &PanelChange::OnClick1000);
    bind(delBtn10000, &PanelChange::OnClick10000);
    bind(delBtnX, &PanelChange::OnClickX);
    if (togle1)
        togle1->on_change.add([self](bool) {
            if (self)
                self->OnClickTogle(nullptr);
        });
    // What the player types is checked as it comes: the coin amount with its preview of
    // points, the point amount with its preview of coins.
    if (auto* input = inputWin ? inputWin->get<platform::TextInput>() : nullptr)
        input->on_change.add([self](const std::string&) {
            if (self)
                self->OnChangeValue();
        });
    if (auto* input = POINTinputPoint ? POINTinputPoint->get<platform::TextInput>() : nullptr)
        input->on_change.add([self](const std::string&) {
            if (self)
                self->InputChangeWIN();
        });
}

void PanelChange::start() {
    OnClickTogle(nullptr);
}

// Shows the page of the current direction and resets its fields, so an amount typed before a
// switch is not carried over. The argument is unused, which lets awake() and start() pass nullptr.
void PanelChange::OnClickTogle(Node*) {
    const bool on = points_page();
    if (m_objwinwp)
        m_objwinwp->set_active(!on);
    if (m_objwpwin)
        m_objwpwin->set_active(on);
    on ? InitPOINT() : Init();
}

void PanelChange::Init() {
    set_text(labelWin, std::to_string(user().fMyCurrentCoin));
    set_text(labelPoint, std::to_string(user().fMyCurrentGameMoney));
    set_text(inputWin, "0");
    set_text(inputPoint, "0");
}

void PanelChange::InitPOINT() {
    set_text(POINTlabelWin, std::to_string(user().fMyCurrentCoin));
    set_text(POINTlabelPoint, std::to_string(user().fMyCurrentGameMoney));
    set_text(POINTinputWin, "0");
    set_text(POINTinputPoint, "0");
}

// Passes the step to the active page's field; 0 is not a step but the request to clear the field.
void PanelChange::amount_button(int n) {
    points_page() ? InputChangeWINBtn(n) : InputChangeBtn(n);
}

void PanelChange::OnClick10(Node*) {
    amount_button(10);
}
void PanelChange::OnClick100(Node*) {
    amount_button(100);
}
void PanelChange::OnClick1000(Node*) {
    amount_button(1000);
}
void PanelChange::OnClick10000(Node*) {
    amount_button(10000);
}
void PanelChange::OnClickX(Node*) {
    amount_button(0);
}

// Adds to what the field holds, then lets InputChange cap the sum and refresh the preview. With 50
// in the field and a balance of 120, the 100 button writes 150, which is then cut to 120. Text
// that does not parse leaves the field as it is.
void PanelChange::InputChangeBtn(int iAdd) {
    const auto value = platform::parse_int32(text_of(inputWin));
    if (!value)
        return;
    // Summed wide: a field near the 32-bit limit must not wrap round to a negative amount.
    set_text(inputWin, iAdd == 0 ? std::string("0")
                                 : std::to_string(std::int64_t{*value} + std::int64_t{iAdd}));
    InputChange();
}

void PanelChange::InputChangeWINBtn(int iAdd) {
    const auto value = platform::parse_int32(text_of(POINTinputPoint));
    if (!value)
        return;
    set_text(POINTinputPoint, iAdd == 0
                                  ? std::string("0")
                                  : std::to_string(std::int64_t{*value} + std::int64_t{iAdd}));
    InputChangeWIN();
}

// Gives the amount to preview, or nothing when the text is not a 32-bit number. Only the upper end
// is limited; zero and negative amounts pass through and are turned down in OnClickChange.
std::optional<std::int64_t> PanelChange::capped_coins() {
    const auto typed = platform::parse_int32(text_of(inputWin));
    if (!typed)
        return std::nullopt;
    std::int64_t value = *typed;
    const std::int64_t cap = std::min(user().fMyCurrentCoin, kMaxAmount);
    // The field is rewritten only when over the cap. If that write raises another change event,
    // the second pass finds the value equal to the cap and writes nothing more.
    if (value > cap) {
        value = cap;
        set_text(inputWin, std::to_string(cap));
    }
    return value;
}

// Preview after a button press. Amounts below 1 are shown unconverted: 3 gives "300", but -3 gives
// "-3".
void PanelChange::InputChange() {
    if (const auto value = capped_coins())
        set_text(AfterPoint, std::to_string(*value >= 1 ? *value * kPointsPerCoin : *value));
}

// Preview while typing, where the rate applies to negative amounts too: -3 gives "-300".
void PanelChange::OnChangeValue() {
    if (const auto value = capped_coins())
        set_text(AfterPoint, std::to_string(*value * kPointsPerCoin));
}

// Counterpart of capped_coins for points, with the preview written in the same step. With 250
// points owned, typing 900 puts 250 back in the field and "2.5" in the preview.
void PanelChange::InputChangeWIN() {
    const auto typed = platform::parse_int32(text_of(POINTinputPoint));
    if (!typed)
        return;
    std::int64_t value = *typed;
    const std::int64_t cap = std::min(user().fMyCurrentGameMoney, kMaxAmount);
    if (value > cap) {
        value = cap;
        set_text(POINTinputPoint, std::to_string(cap));
    }
    set_text(POINTinputWin, coins_for_points(value));
}

// Writes the balance first and leaves the capping to the usual check: 1,500,000,000 is cut to
// kMaxAmount, and the preview follows the cut amount.
void PanelChange::OnClickMax(Node*) {
    if (points_page()) {
        set_text(POINTinputPoint, std::to_string(user().fMyCurrentGameMoney));
        InputChangeWIN();
    } else {
        set_text(inputWin, std::to_string(user().fMyCurrentCoin));
        InputChange();
    }
}

void PanelChange::OnClickClose(Node*) {
    node().set_active(false);
}

// The pop-up lives on a scene node of its own, so it does not depend on this panel staying active.
// Without it the text goes to the log.
void PanelChange::say(const std::string& text, float seconds) {
    Node* n = scene().find("PanelPopupM");
    if (auto* pm = n ? n->get<ui::PopupMamager>() : nullptr)
        pm->Show(Kind::POPUP, text, seconds);
    else
        spdlog::warn("pop-up not shown: {}", text);
}

template <class T>
void PanelChange::send_record(const T& record) {
    if (!host.send) {
        spdlog::warn("{} not sent: no game controller", T::record_name);
        return;
    }
    host.send(CMarshal::getByteFromObject(record));
}

// Builds the record for one direction. For 3 coins at a rate of 1, nAmountIn is 3 and nAmountOut
// is 3 * 1 * 100 = 300. In the other direction both amounts are scaled, so 300 points at that rate
// give 30,000,000,000 in and 30,000,000 out.
void PanelChange::send_request(bool points_to_coins, std::int64_t amount) {
    const std::int64_t rate = user().fChangeRate;
    std::int64_t in = amount, out = 0;
    // An amount within a huge balance can still overflow a factor: that is no valid amount.
    bool overflow = false;
    // The || chain stops at the first overflow, and the wrapped number left behind is never sent
    // because the overflow test below returns first.
    if (points_to_coins)
        overflow = __builtin_mul_overflow(amount, kGainPointsFactor, &in) ||
                   __builtin_mul_overflow(amount, rate, &out) ||
                   __builtin_mul_overflow(out, kGainCoinsFactor, &out);
    else
        overflow = __builtin_mul_overflow(amount, rate, &out) ||
                   __builtin_mul_overflow(out, kBuyPointsFactor, &out);
    if (overflow) {
        say(kBadValue, 5);
        return;
    }
    if (points_to_coins) {
        PTTOKENGAIN req;
        req.nAmountIn = in;
        req.nAmountOut = out;
        send_record(req);
    } else {
        PTPOINTBUY req;
        req.nAmountIn = in;
        req.nAmountOut = out;
        send_record(req);
    }
}

// The checks run from balance to number to range, and the first that fails picks the message.
// Every path closes the panel except the early return on "0".
void PanelChange::OnClickChange(Node*) {
    const bool to_coins = points_page();
    std::string amount_text = text_of(to_coins ? POINTinputPoint : inputWin);
    // Spaces are dropped before parsing, so "1 000" counts as 1000.
    std::erase(amount_text, ' ');
    // "0" is what Init and InitPOINT put in the field, so pressing the button on an untouched form
    // does nothing and leaves it open.
    if (amount_text == "0")
        return;
    const float balance =
        static_cast<float>(to_coins ? user().fMyCurrentGameMoney : user().fMyCurrentCoin);
    if (balance <= 0) {
        say(to_coins ? kNoPoints : kNoCoins, 3);
        to_coins ? InitPOINT() : Init();
    } else if (const auto amount = platform::parse_int64(amount_text); !amount) {
        say(kBadValue, 5);
    } else if (*amount < 1) {
        say(kAtLeastOne, 5);
    } else if (balance >= static_cast<float>(*amount)) {
        send_request(to_coins, *amount);
    } else {
        // The balance as it was compared, in single precision, written out in whole digits.
        say(fmt::format(fmt::runtime(kAtMost), fmt::format("{:.0f}", balance)), 5);
    }
    node().set_active(false);
}

}  // namespace bac::shop
