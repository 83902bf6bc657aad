#pragma once
// One chip on the table: the sprite that shows its value and the two motions it makes, the
// flight from a chip button to a bet position and the flight back to the withdrawal point.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace bac {

class BChipItem : public platform::Cloneable<BChipItem, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BChipItem";
    static constexpr float kFlightTime = 0.3f;
    static constexpr float kPunchTime = 0.5f;
    static constexpr platform::Vec3 kPunch{1.5f, 1.5f, 1.5f};
    static constexpr platform::Vec3 kLiftScale{1.2f, 1.2f, 1.f};
    static constexpr platform::Vec3 kLandScale{0.7f, 0.7f, 1.f};
    // Chips of one position land up to this far right of and above its centre.
    static constexpr float kSpread = 35.f;

    platform::Ref<platform::Sprite> sprite;

    // Flies from the local position of objForm to that of objTo plus (rx, ry, 0).
    void MoveChip(const platform::Node& objForm, const platform::Node& objTo, float rx, float ry);
    // Flies from where it is to objTo, growing back to the lifted size.
    void RemoveChip(const platform::Node& objTo);

    void awake() override;
    static const platform::FieldTable& field_table();

  private:
    void punch();
};

}  // namespace bac
