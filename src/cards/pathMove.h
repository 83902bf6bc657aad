#pragma once
// An object that follows a named path of the scene once, in the space of a holder object.
#include <string>
#include "platform/Component.h"
#include "platform/FieldPaths.h"
#include "platform/Node.h"

namespace bac {

class pathMove : public platform::Cloneable<pathMove, platform::Behaviour> {
  public:
    static constexpr const char* kType = "pathMove";
    static constexpr float kTime = 3.0f;

    platform::Ref<platform::Node> pathHolder;
    std::string strName;

    void awake() override;
    void start() override;
    void remap(const platform::CloneMap& map) override { map.remap(pathHolder); }
    bool configure(const nlohmann::json& fields, std::string& error) override;

  private:
    platform::FieldPaths paths_{"pathHolder"};
};

}  // namespace bac
