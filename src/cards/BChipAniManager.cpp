/*
 * Keeps the chip nodes of five bet positions in lists and moves them through a round. A stake adds
 * a chip to its list and flies it in, an undo swaps the newest chip for a copy that flies back,
 * and the result shifts a position's chips up or down. BChipItem performs the flights. Withdrawn
 * copies sit in a second list, so they no longer count as bets but are still destroyed by
 * InitChip.
 */
#include "cards/BChipAniManager.h"

#include <spdlog/spdlog.h>
#include "cards/BChipItem.h"
#include "platform/Context.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Tweener.h"

namespace bac {

using platform::Node;
using platform::Ref;

const platform::FieldTable& BChipAniManager::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BChipAniManager, gridItemChip, parent, removeObjPos),
    };
    return table;
}

void BChipAniManager::awake() {
    if (!parent)
        parent = Ref<Node>(&node());
}

void BChipAniManager::describe(nlohmann::json& out) const {
    nlohmann::json counts = nlohmann::json::array();
    for (int i = 0; i < 5; ++i)
        counts.push_back(ChipCount(i));
    out["chips"] = counts;
}

std::size_t BChipAniManager::ChipCount(int iPos) const {
    if (iPos < 0 || iPos > 4)
        return 0;
    // Empty references can stay in the list for a while, so entries are tested one by one instead
    // of taking the list's size.
    std::size_t n = 0;
    for (const auto& chip : m_ListChipObjectPos[static_cast<std::size_t>(iPos)])
        if (chip)
            ++n;
    return n;
}

Node* BChipAniManager::new_chip() {
    const Node* tmpl = scene().find_template(gridItemChip);
    if (!tmpl) {
        spdlog::warn("chips: no chip template '{}'", gridItemChip);
        return nullptr;
    }
    Node& chip = scene().instantiate(*tmpl, parent ? parent.get() : &node());
    chip.set_local_scale({1, 1, 1});
    return &chip;
}

Node* BChipAniManager::MakeChip(const Node& objForm, const Node& objTo, int iPos) {
    Node* chip = new_chip();
    if (!chip)
        return nullptr;
    // Counting, settling, undo and InitChip work from these entries, which exist only for
    // positions 0 to 4.
    if (iPos >= 0 && iPos <= 4)
        m_ListChipObjectPos[static_cast<std::size_t>(iPos)].emplace_back(chip);
    chip->set_active(true);
    MoveChip(*chip, objForm, objTo);
    play(kEffectChip);
    return chip;
}

void BChipAniManager::MoveChip(Node& objChip, const Node& objForm, const Node& objTo) {
    auto* item = objChip.get<BChipItem>();
    if (!item)
        return;
    // With no sprite under objForm the chip keeps the template's picture.
    const auto* face = objForm.get_in_children<platform::Sprite>(true);
    if (face && item->sprite)
        item->sprite->set_sprite_name(face->sprite_name());
    platform::RandomSource& random = *context().random;
    // The offset goes right and up, so a target at (100, 50) gives a landing point between (100,
    // 50) and (135, 85).
    const float rx = random.uniform(0.f, BChipItem::kSpread);
    const float ry = random.uniform(0.f, BChipItem::kSpread);
    item->MoveChip(objForm, objTo, rx, ry);
}

// Positions 1 and 3 exclude each other until the chips are withdrawn or cleared. Further chips on
// the same position are allowed.
bool BChipAniManager::IsBetPos(int iPos) const {
    if (iPos == 3 && ChipCount(1) > 0)
        return false;
    if (iPos == 1 && ChipCount(3) > 0)
        return false;
    return true;
}

// One chip goes back per positive amount, whatever its size: {0, 500, 200, 0, 0} takes the newest
// chip of positions 1 and 2.
void BChipAniManager::RemoveChip(const session::BetHistoryInfo& undoInfo) {
    for (std::size_t i = 0; i < undoInfo.nBetMoney.size(); ++i) {
        if (undoInfo.nBetMoney[i] <= 0)
            continue;
        auto& list = m_ListChipObjectPos[i];
        // Skips chips already gone, so [A, B, gone] yields B.
        while (!list.empty() && !list.back())
            list.pop_back();
        if (list.empty())
            continue;
        Node& old = *list.back();
        list.pop_back();
        Node* fresh = new_chip();
        if (fresh) {
            // Scale, place and picture must be read before the old chip is destroyed; the copy
            // then starts where the old one lay.
            fresh->set_local_scale(old.local_scale());
            fresh->set_world_position(old.world_position());
            auto* from = old.get<BChipItem>();
            auto* to = fresh->get<BChipItem>();
            if (from && to && from->sprite && to->sprite)
                to->sprite->set_sprite_name(from->sprite->sprite_name());
            m_ListChipRemove.emplace_back(fresh);
        }
        // The replaced chip is of no further use; destroying it keeps it from piling up
        // hidden under the table for the rest of the run.
        old.set_active(false);
        scene().destroy(old);
        if (fresh) {
            fresh->set_active(true);
            RemoveChip(*fresh);
        }
        play(kEffectChip);
    }
}

void BChipAniManager::RemoveChip(Node& objChip) {
    auto* item = objChip.get<BChipItem>();
    if (!item || !removeObjPos)
        return;
    item->RemoveChip(*removeObjPos);
}

// Gathers the chips at local x = 0 and the given y, keeping each one's z. They stay in the list
// and count as bets until InitChip.
void BChipAniManager::settle(int iPos, float y) {
    if (iPos < 0 || iPos > 4)
        return;
    platform::Tweener* tw = context().tweener;
    for (auto& chip : m_ListChipObjectPos[static_cast<std::size_t>(iPos)]) {
        if (!chip)
            continue;
        const platform::Vec3 target{0, y, chip->local_position().z};
        if (tw)
            tw->move_to(*chip, target, {.duration = kSettleTime});
        else
            chip->set_local_position(target);
    }
}

void BChipAniManager::MovePlayer(int iPos) {
    settle(iPos, -kSettleDistance);
}

void BChipAniManager::MoveBanker(int iPos) {
    settle(iPos, kSettleDistance);
}

// Emptying the lists also reopens positions 1 and 3 for IsBetPos.
void BChipAniManager::InitChip() {
    auto drop = [this](std::vector<Ref<Node>>& list) {
        for (auto& chip : list) {
            if (!chip)
                continue;
            chip->set_active(false);
            scene().destroy(*chip);
        }
        list.clear();
    };
    for (auto& list : m_ListChipObjectPos)
        drop(list);
    drop(m_ListChipRemove);
}

}  // namespace bac
