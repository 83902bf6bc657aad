#include "cards/pathMove.h"

#include <spdlog/spdlog.h>
#include "platform/Context.h"
#include "platform/Scene.h"
#include "platform/Tweener.h"

namespace bac {

bool pathMove::configure(const nlohmann::json& fields, std::string& error) {
    return paths_.configure(fields, error, {"strName"}) &&
           platform::read_field(fields, "strName", strName, error);
}

void pathMove::awake() {
    pathHolder = paths_.get<platform::Node>(*this, "pathHolder");
}

void pathMove::start() {
    platform::Tweener* tw = context().tweener;
    const auto* points = scene().path(strName);
    if (!tw || !points) {
        spdlog::warn("pathMove: no path '{}'", strName);
        return;
    }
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
