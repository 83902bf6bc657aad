/*
 * Turns a cell value into a sprite on the cell's child node. SetHistory stores the value, gets the
 * child from sprite_node, switches it on or off and takes the sprite name from a fixed table
 * through mark_sprite. The child is looked up by awake or by an earlier SetHistory, then kept in
 * the field that the field table exposes.
 */
#include "roads/BItemHistoryOne.h"

#include <array>
#include <utility>

#include "platform/Sprite.h"

namespace bac {

namespace roads {

namespace {

// The derived road whose marks are 9 and 1 has no entries of its own; it shares those of result
// codes 9 and 1.
constexpr std::array<std::pair<int, const char*>, 28> kMarks{{
    {1, "바카라_게임룸데이타01_053"},   {2, "바카라_게임룸데이타01_056"},
    {3, "바카라_게임룸데이타01_059"},   {4, "바카라_게임룸데이타01_062"},
    {5, "바카라_게임룸데이타01_052"},   {6, "바카라_게임룸데이타01_055"},
    {7, "바카라_게임룸데이타01_058"},   {8, "바카라_게임룸데이타01_061"},
    {9, "바카라_게임룸데이타01_051"},   {10, "바카라_게임룸데이타01_054"},
    {11, "바카라_게임룸데이타01_057"},  {12, "바카라_게임룸데이타01_060"},
    {21, "바카라_게임룸데이타01_087"},  {22, "바카라_게임룸데이타01_088"},
    {31, "바카라_게임룸데이타01_089"},  {32, "바카라_게임룸데이타01_090"},
    {101, "바카라_게임룸데이타01_071"}, {102, "바카라_게임룸데이타01_074"},
    {103, "바카라_게임룸데이타01_077"}, {104, "바카라_게임룸데이타01_080"},
    {105, "바카라_게임룸데이타01_070"}, {106, "바카라_게임룸데이타01_073"},
    {107, "바카라_게임룸데이타01_076"}, {108, "바카라_게임룸데이타01_079"},
    {109, "바카라_게임룸데이타01_069"}, {110, "바카라_게임룸데이타01_072"},
    {111, "바카라_게임룸데이타01_075"}, {112, "바카라_게임룸데이타01_078"},
}};

}  // namespace

const char* mark_sprite(int value) {
    for (const auto& [v, name] : kMarks) {
        if (v == value) {
            return name;
        }
    }
    return nullptr;
}

}  // namespace roads

platform::Node* BItemHistoryOne::sprite_node() {
    // A cell made inside a batch of instantiations is used before its awake() ran.
    if (!m_spriteHistoryOne) {
        m_spriteHistoryOne = field_target("sprite");
    }
    return m_spriteHistoryOne.get();
}

void BItemHistoryOne::SetHistory(int iHistory) {
    // Stored before the child is looked up, so describe reports the value even when there is no
    // child.
    iType = iHistory;
    platform::Node* mark = sprite_node();
    if (!mark) {
        return;
    }
    mark->set_active(iHistory != 0 && iHistory != 100);
    if (const char* name = roads::mark_sprite(iHistory)) {
        if (auto* sprite = mark->get<platform::Sprite>()) {
            sprite->set_sprite_name(name);
        }
    }
}

void BItemHistoryOne::awake() {
    sprite_node();
}

void BItemHistoryOne::describe(nlohmann::json& out) const {
    out["value"] = iType;
}

const platform::FieldTable& BItemHistoryOne::field_table() {
    static const platform::FieldTable table{
        platform::field<&BItemHistoryOne::m_spriteHistoryOne>("sprite").path("spriteHistoryOne")};
    return table;
}

}  // namespace bac
