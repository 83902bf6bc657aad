#pragma once
#include "platform/Component.h"

namespace bac::platform {

// A clipped window over its children; the offset is how far the content is scrolled.
class ScrollView : public Cloneable<ScrollView, Component> {
  public:
    static constexpr const char* kType = "ScrollView";

    Vec3 offset() const { return offset_; }
    void set_offset(Vec3 offset) { offset_ = offset; }
    void reset_position() { offset_ = {}; }
    float width() const { return width_; }
    float height() const { return height_; }
    void set_size(float w, float h) {
        width_ = w;
        height_ = h;
    }

    void describe(nlohmann::json& out) const override;
    static const FieldTable& field_table();

  private:
    Vec3 offset_{};
    float width_ = 0, height_ = 0;
};

// Lays out the children of its node in a grid, in creation order: left to right, then
// downwards (y decreasing), `columns` per row (0: one row).
class TableLayout : public Cloneable<TableLayout, Component> {
  public:
    static constexpr const char* kType = "TableLayout";

    int columns() const { return columns_; }
    void set_columns(int c) { columns_ = c < 0 ? 0 : c; }
    float cell_width() const { return cell_width_; }
    float cell_height() const { return cell_height_; }
    void set_cell_size(float w, float h) {
        cell_width_ = w;
        cell_height_ = h;
    }
    // Inactive children take no cell unless this is false.
    bool hide_inactive() const { return hide_inactive_; }
    void set_hide_inactive(bool hide) { hide_inactive_ = hide; }
    void reposition();

    static const FieldTable& field_table();

  protected:
    bool on_configured(std::string& error) override;

  private:
    int columns_ = 0;
    float cell_width_ = 100, cell_height_ = 100;
    bool hide_inactive_ = true;
};

}  // namespace bac::platform
