#pragma once
// An object that follows a named path of the scene once, in the space of a holder object.
#include <string>
#include "platform/Component.h"
#include "platform/Node.h"

namespace bac {

class pathMove : public platform::Cloneable<pathMove, platform::Behaviour> {
  public:
    static constexpr const char* kType = "pathMove";
    static constexpr float kTime = 3.0f;

    platform::Ref<platform::Node> pathHolder;
    std::string strName;

    void start() override;
    static const platform::FieldTable& field_table();
};

}  // namespace bac
