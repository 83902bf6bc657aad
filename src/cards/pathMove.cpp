/*
 * Sends its node once along a named scene path, over kTime seconds and turned to follow it.
 */
#include "cards/pathMove.h"

#include <spdlog/spdlog.h>
#include "platform/Context.h"
#include "platform/Scene.h"
#include "platform/Tweener.h"

namespace bac {

const platform::FieldTable& pathMove::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(pathMove, pathHolder, strName),
    };
    return table;
}

void pathMove::start() {
    platform::Tweener* tw = context().tweener;
    const auto* points = scene().path(strName);
    if (!tw || !points) {
        spdlog::warn("pathMove: no path '{}'", strName);
        return;
    }
    // The tween runs in world space, so the points go through the holder's transform first;
    // without a holder they are taken as world positions. This happens once, so a holder that
    // moves later does not shift the path.
    std::vector<platform::Vec3> world;
    world.reserve(points->size());
    for (const auto& p : *points)
        world.push_back(pathHolder ? pathHolder->transform_point(p) : p);
    tw->move_path(node(), std::move(world),
                  {.duration = kTime,
                   .ease = platform::Ease::Linear,
                   .space = platform::Space::World,
                   .orient_to_path = true});
}

}  // namespace bac
