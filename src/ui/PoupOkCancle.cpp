#include "ui/PoupOkCancle.h"

#include "platform/Node.h"

namespace bac::ui {

using namespace bac::platform;

void PoupOkCancle::awake() {
    auto at = [&](const std::string& path) {
        Node* n = path.empty() ? nullptr : resolve(path);
        return n ? Ref<UIButtonDelegate>(n->get<UIButtonDelegate>()) : Ref<UIButtonDelegate>();
    };
    if (!delCancle)
        delCancle = at(cancel_path_);
    if (!delOk)
        delOk = at(ok_path_);
}

void PoupOkCancle::remap(const CloneMap& map) {
    map.remap(delCancle);
    map.remap(delOk);
}

bool PoupOkCancle::configure(const nlohmann::json& f, std::string& error) {
    return check_known_fields(f, {"delCancle", "delOk"}, error) &&
           read_field(f, "delCancle", cancel_path_, error) &&
           read_field(f, "delOk", ok_path_, error);
}

}  // namespace bac::ui
