/*
 * Writes five figures to five labels, matched by index. Both SetValue overloads pack their
 * arguments into an array and pass it to set() with their own formatter; the integer width of the
 * arguments picks the overload, so 64-bit values come out as money and 32-bit ones as plain
 * counts.
 */
#include "table/BBetTotalResultPos.h"

#include <fmt/format.h>
#include "platform/Node.h"
#include "ui/Global.h"

namespace bac {

const platform::FieldTable& BBetTotalResultPos::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        field<&BBetTotalResultPos::labelResult, 0>("labelResult0"),
        field<&BBetTotalResultPos::labelResult, 1>("labelResult1"),
        field<&BBetTotalResultPos::labelResult, 2>("labelResult2"),
        field<&BBetTotalResultPos::labelResult, 3>("labelResult3"),
        field<&BBetTotalResultPos::labelResult, 4>("labelResult4"),
    };
    return table;
}

template <class T, class Fmt>
void BBetTotalResultPos::set(const std::array<T, 5>& values, Fmt text) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!labelResult[i])
            continue;
        // Only an exact 0 hides the label. The text is written either way, so a hidden label does
        // not keep an old figure.
        labelResult[i]->node().set_active(values[i] != 0);
        labelResult[i]->set_text(text(values[i]));
    }
}

// The argument order fixes the label: pp goes to labelResult0 and bp to labelResult4.
void BBetTotalResultPos::SetValue(std::int64_t pp, std::int64_t player, std::int64_t tie,
                                  std::int64_t banker, std::int64_t bp) {
    set(std::array<std::int64_t, 5>{pp, player, tie, banker, bp},
        [](std::int64_t v) { return fmt::format("{}BP", ui::Global::ConvMoney(v)); });
}

void BBetTotalResultPos::SetValue(std::int32_t pp, std::int32_t player, std::int32_t tie,
                                  std::int32_t banker, std::int32_t bp) {
    set(std::array<std::int32_t, 5>{pp, player, tie, banker, bp},
        [](std::int32_t v) { return fmt::format("{}", v); });
}

}  // namespace bac
