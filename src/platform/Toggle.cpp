#include "platform/Toggle.h"

#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::platform {

void Toggle::set_on(bool on) {
    if (on_ == on)
        return;
    on_ = on;
    if (on && group_ != 0 && !node().is_template()) {
        std::vector<Toggle*> others;
        scene().visit([&](Node& n) {
            for (auto* t : n.get_all<Toggle>())
                if (t != this && t->group_ == group_ && t->on_)
                    others.push_back(t);
        });
        for (auto* t : others)
            t->set_on(false);
    }
    on_change(on_);
}

void Toggle::on_click() {
    if (enabled_)
        set_on(!on_);
}

void Toggle::describe(nlohmann::json& out) const {
    out["on"] = on_;
    out["enabled"] = enabled_;
    out["group"] = group_;
}

bool Toggle::configure(const nlohmann::json& f, std::string& error) {
    return check_known_fields(f, {"group", "on", "enabled"}, error) &&
           read_field(f, "group", group_, error) && read_field(f, "on", on_, error) &&
           read_field(f, "enabled", enabled_, error);
}

}  // namespace bac::platform
