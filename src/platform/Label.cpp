#include "platform/Label.h"

namespace bac::platform {

void Label::describe(nlohmann::json& out) const {
    out["text"] = text_;
    out["color"] = to_json_color(color_);
    out["alpha"] = color_.a;
}

bool Label::configure(const nlohmann::json& f, std::string& error) {
    return check_known_fields(f, {"text", "color", "alpha"}, error) &&
           read_field(f, "text", text_, error) && read_color(f, "color", color_, error) &&
           read_field(f, "alpha", color_.a, error);
}

}  // namespace bac::platform
