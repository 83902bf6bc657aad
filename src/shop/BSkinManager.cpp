/*
 * Dresses the lobby in the look of the skin in use: a dealer picture, a background and one of four
 * figures. ChangeSkin picks the look from the stored inventory and apply puts it on the scene,
 * skipping any field that is not set.
 */
#include "shop/BSkinManager.h"

#include "platform/Scene.h"
#include "shop/ShopHost.h"
#include "transport/DataManager.h"

namespace bac::shop {

namespace {

// The state of the skin in use.
constexpr std::int32_t kInUse = 10;

}  // namespace

BSkinManager* BSkinManager::Find(platform::Scene& scene) {
    platform::Node* n = scene.find(kSceneName);
    return n ? n->get<BSkinManager>() : nullptr;
}

void BSkinManager::apply(const DealerLook& look) {
    if (m_sprSkin)
        m_sprSkin->set_sprite_name(std::string(look.skin));
    if (m_sprBack)
        m_sprBack->set_sprite_name(std::string(look.back));
    const std::pair<Figure, platform::Ref<platform::Node>*> figures[] = {
        {Figure::Zarel, &m_objZarel},
        {Figure::Quella, &m_objquella},
        {Figure::Beauty, &m_objBeauty},
        {Figure::Vask, &m_objVask}};
    // Each figure is set on or off in the same pass, so the previous dealer disappears when
    // another one comes.
    for (auto& [figure, node] : figures)
        if (*node)
            (*node)->set_active(figure == look.figure);
}

void BSkinManager::ChangeSkin() {
    const PTSHOP_INVEN_LIST_RESULT& list = inventory_of(scene());
    const int n = listed(list.nCount, static_cast<int>(list.items.size()));
    const INVEN_ITEM* in_use = nullptr;
    for (int i = 0; i < n && !in_use; ++i)
        if (list.items[static_cast<std::size_t>(i)].nState == kInUse)
            in_use = &list.items[static_cast<std::size_t>(i)];
    if (!in_use) {
        apply(kBuiltInLook);
        if (m_sprSkin)
            m_sprSkin->size_to_sprite();
        return;
    }
    // The look is found by the item's name, not by its id. Without a match the figures and the
    // background stay as they were.
    if (auto look = dealer_look(DataManager::ByteToString_Euckr_lossy(in_use->szItemName)))
        apply(*look);
    if (m_sprSkin) {
        // Sized after apply, because the size follows the sprite that was just set.
        m_sprSkin->size_to_sprite();
        m_sprSkin->node().set_active(false);
    }
}

// Leaves the background alone; a figure comes back when ChangeSkin applies a look.
void BSkinManager::HideDiller() {
    for (auto* figure : {&m_objZarel, &m_objquella, &m_objBeauty, &m_objVask})
        if (*figure)
            (*figure)->set_active(false);
}

const platform::FieldTable& BSkinManager::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BSkinManager, m_sprSkin, m_sprBack, m_objZarel, m_objquella, m_objBeauty,
                   m_objVask),
    };
    return table;
}

}  // namespace bac::shop
