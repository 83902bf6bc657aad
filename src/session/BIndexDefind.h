#pragma once
// Tags a control with a number: a bet position button its position, a chip toggle its value.

#include "platform/Component.h"

namespace bac::session {

class BIndexDefind : public platform::Cloneable<BIndexDefind, platform::Component> {
  public:
    static constexpr const char* kType = "BIndexDefind";
    int iIndex = 0;

    void describe(nlohmann::json& out) const override { out["iIndex"] = iIndex; }
    bool configure(const nlohmann::json& f, std::string& error) override {
        return platform::check_known_fields(f, {"iIndex"}, error) &&
               platform::read_field(f, "iIndex", iIndex, error);
    }
};

// A tag without fields.
class BDataInfo : public platform::Cloneable<BDataInfo, platform::Component> {
  public:
    static constexpr const char* kType = "BDataInfo";
};

}  // namespace bac::session
