/*
 * Looks up a scene's table screen by its node name; a scene without that node gives nullptr.
 */
#include "cards/CardTable.h"

#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::cards {

CardTable* CardTable::Find(platform::Scene& scene) {
    platform::Node* n = scene.find(kSceneName);
    return n ? n->get<CardTable>() : nullptr;
}

}  // namespace bac::cards
