/*
 * Fills two fixed ranking tables from a server record. Waking makes the rows, and each row works
 * out its rank display from its node name, so a row has to be named before SetInit runs. RecvInfo
 * then only rewrites texts, pairing rows with record entries by position. Closing deactivates the
 * node instead of destroying it, so the rows and their last texts are still there when the dialog
 * is shown again.
 */
#include "shop/BEventDlg.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "platform/Scene.h"
#include "transport/DataManager.h"

namespace bac::shop {

using platform::Node;
using platform::Ref;

namespace {

constexpr const char* kWins = "{}연승";
constexpr const char* kMoney = "{}BP";

void set_text(const Ref<platform::Label>& label, std::string text) {
    if (label)
        label->set_text(std::move(text));
}

BITemEvent* row_of(const Ref<Node>& row) {
    return row ? row->get<BITemEvent>() : nullptr;
}

// The name arrives as EUC-KR bytes and is converted before it reaches the label. A row that was
// not made, or has no BITemEvent, is skipped.
void fill(const Ref<Node>& row, const EVENT2026_RANK_INFO& entry, const char* format) {
    BITemEvent* item = row_of(row);
    if (!item)
        return;
    set_text(item->label1, DataManager::ByteToString_Euckr_lossy(entry.szmName));
    // The format comes in as a parameter, so it needs fmt's runtime wrapper in place of the
    // compile-time check; the value 7 with kMoney gives "7BP".
    set_text(item->label2, fmt::format(fmt::runtime(format), entry.nValue));
}

}  // namespace

const platform::FieldTable& BITemEvent::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BITemEvent, label1, label2, lableNum, sprCnt),
    };
    return table;
}

void BITemEvent::SetInit() {
    // Both markers are hidden first, so at most one of them shows afterwards, whatever the
    // template had switched on.
    if (sprCnt)
        sprCnt->node().set_active(false);
    if (lableNum)
        lableNum->node().set_active(false);
    const std::string& rank = node().name();
    // Index i stands for rank i + 1: a row named "2" takes kMedals[1] and returns, while "4"
    // matches no medal and goes on to the number label.
    for (std::size_t i = 0; i < kMedals.size(); ++i)
        if (rank == std::to_string(i + 1)) {
            if (sprCnt) {
                sprCnt->set_sprite_name(kMedals[i]);
                sprCnt->node().set_active(true);
            }
            return;
        }
    if (lableNum) {
        lableNum->set_text(rank);
        lableNum->node().set_active(true);
    }
}

const platform::FieldTable& BEventDlg::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        BAC_FIELDS(BEventDlg, delClose, labelMaxWin, labelMaxMoney, gTableLeft, gTableTransformLeft,
                   mScroolLeft, gridItem, gTableRight, gTableTransformRight, mScroolRight,
                   m_DlgMoneyRank, m_DlgWinRank),
    };
    return table;
}

void BEventDlg::awake() {
    SetTest();
}

void BEventDlg::on_enable() {
    // Enabling can happen many times, but the handler is attached once. Without a button the flag
    // stays false, so a later enable can still bind it.
    if (close_bound_ || !delClose)
        return;
    close_bound_ = true;
    // The handler tests a Ref instead of using a bare this, so a click does nothing once the
    // reference is empty.
    Ref<BEventDlg> self(this);
    delClose->SetInputDelegate([self](Node* obj) {
        if (self)
            self->OnCloseClick(obj);
    });
}

template <std::size_t N>
void BEventDlg::make_rows(std::array<Ref<Node>, N>& rows, Node* parent,
                          platform::TableLayout* layout) {
    const Node* original = scene().find_template(gridItem);
    if (!original || !parent) {
        spdlog::warn("{}: no row template '{}' or no table to put rows in", node().path(),
                     gridItem);
        return;
    }
    for (std::size_t k = 1; k <= N; ++k) {
        Node& row = scene().instantiate(*original, parent);
        row.set_name(std::to_string(k));
        row.set_local_scale({1, 1, 1});
        row.set_active(true);
        rows[k - 1] = Ref<Node>(&row);
        if (BITemEvent* item = row.get<BITemEvent>())
            item->SetInit();
    }
    if (layout)
        layout->reposition();
}

void BEventDlg::SetTest() {
    // The first left row stands for the whole set: once it exists, further calls make nothing.
    if (m_ListLeft[0])
        return;
    make_rows(m_ListLeft, gTableTransformLeft.get(), gTableLeft.get());
    make_rows(m_ListRight, gTableTransformRight.get(), gTableRight.get());
    SetTopPos();
}

void BEventDlg::SetTopPos() {
    for (const auto* scroll : {&mScroolLeft, &mScroolRight})
        if (*scroll)
            (*scroll)->reset_position();
    for (const auto* table : {&gTableLeft, &gTableRight})
        if (*table)
            (*table)->reposition();
}

void BEventDlg::RecvInfo(const PTEVENT2026_POPUP_RESULT& info) {
    set_text(labelMaxWin, fmt::format(kWins, info.nMaxWin));
    set_text(labelMaxMoney, fmt::format(kMoney, info.nMaxMoney));
    // Rank k sits at index k - 1 in the row array and in the record alike; entries appear in the
    // order received, without sorting.
    for (std::size_t p = 0; p < kWinRows; ++p)
        fill(m_ListLeft[p], info.conn_win_ranks[p], kWins);
    for (std::size_t p = 0; p < kMoneyRows; ++p)
        fill(m_ListRight[p], info.profit_ranks[p], kMoney);
}

void BEventDlg::OnCloseClick(Node*) {
    node().set_active(false);
}

void BEventDlg::ShowMoneyRankDlg() {
    if (m_DlgMoneyRank)
        m_DlgMoneyRank->set_active(true);
}

void BEventDlg::HideMoneyRankDlg() {
    if (m_DlgMoneyRank)
        m_DlgMoneyRank->set_active(false);
}

void BEventDlg::ShowWinRankDlg() {
    if (m_DlgWinRank)
        m_DlgWinRank->set_active(true);
}

void BEventDlg::HideWinRankDlg() {
    if (m_DlgWinRank)
        m_DlgWinRank->set_active(false);
}

}  // namespace bac::shop
