#pragma once
// One row of per-position figures over the five bet positions: all players' stakes, or the
// number of bettors. A position with nothing on it shows no label.
#include <array>
#include <cstdint>
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Label.h"

namespace bac {

class BBetTotalResultPos : public platform::Cloneable<BBetTotalResultPos, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BBetTotalResultPos";

    std::array<platform::Ref<platform::Label>, 5> labelResult;  // labelResult0 … labelResult4

    // Stakes, shown as money.
    void SetValue(std::int64_t pp, std::int64_t player, std::int64_t tie, std::int64_t banker,
                  std::int64_t bp);
    // Counts, shown as plain numbers.
    void SetValue(std::int32_t pp, std::int32_t player, std::int32_t tie, std::int32_t banker,
                  std::int32_t bp);

    static const platform::FieldTable& field_table();

  private:
    template <class T, class Fmt>
    void set(const std::array<T, 5>& values, Fmt text);
};

}  // namespace bac
