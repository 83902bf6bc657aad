#include "platform/ScrollView.h"

#include "platform/Node.h"

namespace bac::platform {

void ScrollView::describe(nlohmann::json& out) const {
    out["offset"] = nlohmann::json::array({offset_.x, offset_.y});
    out["width"] = width_;
    out["height"] = height_;
}

bool ScrollView::configure(const nlohmann::json& f, std::string& error) {
    return check_known_fields(f, {"offset", "width", "height"}, error) &&
           read_vec3(f, "offset", offset_, error) && read_field(f, "width", width_, error) &&
           read_field(f, "height", height_, error);
}

void TableLayout::reposition() {
    int i = 0;
    for (auto& ch : node().children()) {
        if (ch->is_destroyed() || (hide_inactive_ && !ch->active_self()))
            continue;
        const int col = columns_ > 0 ? i % columns_ : i;
        const int row = columns_ > 0 ? i / columns_ : 0;
        Vec3 p = ch->local_position();
        ch->set_local_position({col * cell_width_, -row * cell_height_, p.z});
        ++i;
    }
}

void TableLayout::describe(nlohmann::json& out) const {
    out["columns"] = columns_;
    out["cell_width"] = cell_width_;
    out["cell_height"] = cell_height_;
}

bool TableLayout::configure(const nlohmann::json& f, std::string& error) {
    if (!check_known_fields(f, {"columns", "cell_width", "cell_height", "hide_inactive"}, error) ||
        !read_field(f, "columns", columns_, error) ||
        !read_field(f, "cell_width", cell_width_, error) ||
        !read_field(f, "cell_height", cell_height_, error) ||
        !read_field(f, "hide_inactive", hide_inactive_, error))
        return false;
    set_columns(columns_);
    return true;
}

}  // namespace bac::platform
