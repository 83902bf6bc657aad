#include "table/BSaveBetSpriteHistory.h"

namespace bac {

const std::array<const char*, 5> BSaveBetSpriteHistory::kMarkSprites = {
    "바카라_게임룸데이타01_056", "바카라_게임룸데이타01_053", "바카라_게임룸데이타01_052",
    "바카라_게임룸데이타01_051", "바카라_게임룸데이타01_057"};

void BSaveBetSpriteHistory::awake() {
    // The list is needed before start() when the screen refreshes on its first activation.
    fill_object_list();
}

void BSaveBetSpriteHistory::start() {
    fill_object_list();
}

void BSaveBetSpriteHistory::fill_object_list() {
    objectList.clear();
    for (auto* s : {&sprite1, &sprite2, &sprite3, &sprite4})
        objectList.emplace_back(*s ? &(*s)->node() : nullptr);
}

const platform::FieldTable& BSaveBetSpriteHistory::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BSaveBetSpriteHistory, sprite1, sprite2, sprite3, sprite4),
    };
    return table;
}

void BSaveBetSpriteHistory::SetBetHistory(const session::MyInfo& info) {
    for (auto& o : objectList)
        if (o)
            o->set_active(false);
    spriteListName.clear();
    for (std::size_t i = 0; i < kMarkSprites.size(); ++i)
        if (info.nMySaveBetHistory[i] > 0)
            spriteListName.emplace_back(kMarkSprites[i]);
    // Player and Banker exclude each other, so four slots hold every possible set of stakes.
    const std::array<platform::Sprite*, 4> slots = {sprite1.get(), sprite2.get(), sprite3.get(),
                                                    sprite4.get()};
    for (std::size_t k = 0; k < spriteListName.size() && k < slots.size(); ++k) {
        if (!slots[k])
            continue;
        slots[k]->set_sprite_name(spriteListName[k]);
        slots[k]->node().set_active(true);
    }
}

}  // namespace bac
