#include "table/BPanelHistory.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>

#include "cards/CCardDefine.h"
#include "platform/Scene.h"
#include "platform/UIButtonDelegate.h"
#include "ui/Global.h"

namespace bac::table {

using platform::Color;
using platform::Label;
using platform::Node;

namespace {

// The colours of the roads and the header: Player blue, Banker red, Tie green.
constexpr Color kPlayer{0.4f, 0.6f, 1, 1};
constexpr Color kBanker{0.95f, 0.3f, 0.3f, 1};
constexpr Color kTie{0.4f, 1, 0.5f, 1};
// Card ink on the small white cards.
constexpr Color kRedInk{0.82f, 0.08f, 0.12f, 1};
constexpr Color kBlackInk{0.08f, 0.08f, 0.1f, 1};
// Money: a return above the stake gold, a stake back plain, nothing back dim.
constexpr Color kGold{1, 0.85f, 0.3f, 1};
constexpr Color kPlain{0.92f, 0.93f, 0.96f, 1};
constexpr Color kDim{0.6f, 0.62f, 0.7f, 1};

constexpr std::array<const char*, 4> kSuits = {"\u2663", "\u2665", "\u2666", "\u2660"};
// What a coup the player did not bet on shows for its stake and return.
constexpr const char* kNone = "\u2013";

Label* label_at(Node& row, std::string_view path) {
    Node* n = row.find(path);
    return n ? n->get<Label>() : nullptr;
}

void put(Node& row, std::string_view path, const std::string& text, Color color) {
    if (Label* l = label_at(row, path)) {
        l->set_text(text);
        l->set_color(color);
    }
}

// One small card: the rank above the suit, in the suit's ink; a missing third card is hidden.
void put_card(Node& row, std::string_view path, std::uint8_t code) {
    Node* card = row.find(path);
    if (!card)
        return;
    const auto face = CCardDefine::ConvertCardToFace(code);
    card->set_active(face.has_value());
    if (!face)
        return;
    if (Label* l = label_at(*card, "face")) {
        l->set_text(fmt::format("{}\n{}", face->rank, kSuits[std::size_t(face->suit)]));
        l->set_color(face->suit == 1 || face->suit == 2 ? kRedInk : kBlackInk);
    }
}

}  // namespace

const platform::FieldTable& BPanelHistory::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BPanelHistory, delClose, mScrool, gTable, labelCount, labelEmpty, rowTemplate),
    };
    return table;
}

void BPanelHistory::awake() {
    // Bound and hidden when the scene is built, as the scoreboard panel is: hiding itself on
    // its first start would close it right after its first opening.
    if (delClose)
        if (auto* d = delClose->get<platform::UIButtonDelegate>()) {
            platform::Ref<BPanelHistory> self(this);
            d->SetInputDelegate([self](Node* obj) {
                if (self)
                    self->OnClickClose(obj);
            });
        }
    node().set_active(false);
}

void BPanelHistory::describe(nlohmann::json& out) const {
    out["coups"] = shown_;
}

bool BPanelHistory::IsOpen() const {
    return node().active_self();
}

void BPanelHistory::Show(const CoupHistory& history) {
    node().set_active(true);
    if (mScrool)
        mScrool->reset_position();
    Fill(history);
    show_rows_in_sight();
}

void BPanelHistory::OnClickClose(Node*) {
    node().set_active(false);
}

void BPanelHistory::Fill(const CoupHistory& history) {
    if (filled_ && history.version() == version_)
        return;
    filled_ = true;
    version_ = history.version();
    const auto& coups = history.coups();
    std::size_t written = 0;
    for (const Coup& coup : coups) {
        Node* r = row(written);
        if (!r)
            break;
        write_row(*r, coup);
        ++written;
    }
    shown_ = static_cast<int>(written);
    if (gTable)
        gTable->reposition();
    show_rows_in_sight();
    if (labelEmpty)
        labelEmpty->node().set_active(written == 0);
    if (labelCount)
        labelCount->set_text(
            written == 1 ? std::string("1 coup since you sat down, newest first")
                         : fmt::format("{} coups since you sat down, newest first", written));
}

Node* BPanelHistory::row(std::size_t index) {
    if (index < rows_.size())
        return rows_[index].get();
    if (!gTable)
        return nullptr;
    const Node* original = scene().find_template(rowTemplate);
    if (!original) {
        spdlog::warn("{}: no row template '{}'", node().path(), rowTemplate);
        return nullptr;
    }
    Node& r = scene().instantiate(*original, &gTable->node());
    r.set_name(std::to_string(index + 1));
    r.set_local_scale({1, 1, 1});
    rows_.emplace_back(&r);
    return &r;
}

void BPanelHistory::write_row(Node& row, const Coup& coup) {
    put(row, "round", fmt::format("{}", coup.round), kPlain);
    const auto player = coup.player_cards();
    const auto banker = coup.banker_cards();
    for (std::size_t i = 0; i < 3; ++i) {
        put_card(row, fmt::format("player{}", i + 1), player[i]);
        put_card(row, fmt::format("banker{}", i + 1), banker[i]);
    }
    put(row, "playerPoint/label", fmt::format("{}", coup.player_point), kPlayer);
    put(row, "bankerPoint/label", fmt::format("{}", coup.banker_point), kBanker);
    const auto& r = coup.result;
    if (r[2] != 0)
        put(row, "result", "TIE", kTie);
    else if (r[3] != 0)
        put(row, "result", "BANKER", kBanker);
    else if (r[1] != 0)
        put(row, "result", "PLAYER", kPlayer);
    else
        put(row, "result", kNone, kDim);
    if (Node* n = row.find("pairPlayer"))
        n->set_active(r[0] != 0);
    if (Node* n = row.find("pairBanker"))
        n->set_active(r[4] != 0);
    if (!coup.stakes) {
        put(row, "stake", kNone, kDim);
        put(row, "return", kNone, kDim);
        return;
    }
    const std::int64_t staked = coup.staked();
    put(row, "stake", ui::Global::ConvMoney(staked), kPlain);
    if (!coup.returned) {
        put(row, "return", kNone, kDim);
        return;
    }
    const std::int64_t back = *coup.returned;
    put(row, "return", ui::Global::ConvMoney(back),
        back > staked    ? kGold
        : back == staked ? kPlain
                         : kDim);
}

void BPanelHistory::show_rows_in_sight() {
    // A hundred rows of a dozen texts and cards each cost the frame several milliseconds to
    // walk, though at most eleven are in sight: the others are inactive (their cells stay).
    const float cell = gTable ? gTable->cell_height() : 0;
    const float top = mScrool ? mScrool->offset().y : 0;
    const float bottom = top + (mScrool ? mScrool->height() : 0);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Node* r = rows_[i].get();
        if (!r)
            continue;
        const float y0 = static_cast<float>(i) * cell;
        const bool in_sight = static_cast<int>(i) < shown_ && y0 < bottom && y0 + cell > top;
        if (r->active_self() != in_sight)
            r->set_active(in_sight);
    }
}

void BPanelHistory::update(float) {
    // The list scrolls up and down only, and no further than its first and last rows.
    if (!mScrool || !gTable)
        return;
    const float content = static_cast<float>(shown_) * gTable->cell_height();
    const float most = std::max(0.0f, content - mScrool->height());
    const platform::Vec3 at = mScrool->offset();
    const platform::Vec3 kept{0, std::clamp(at.y, 0.0f, most), at.z};
    if (kept.x != at.x || kept.y != at.y)
        mScrool->set_offset(kept);
    show_rows_in_sight();
}

}  // namespace bac::table
