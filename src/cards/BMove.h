#pragma once
// One card of the card panel (the six slots and the cut card): its deal move along a named path,
// the turn-over, the timed squeeze with its cover slide, fade and triangle, the sideways turn of
// a third card, the cut-card move and the move-out. Each motion ends by telling the panel's
// sequencer or by starting the card's own next motion.
#include <string>
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace bac {
class BRoomCardMove;

class BMove : public platform::Cloneable<BMove, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BMove";

    struct Transform {
        platform::Vec3 position{}, rotation{}, scale{1, 1, 1};
    };

    platform::Ref<platform::Node> objForm;
    int iPos = 0;
    platform::Ref<platform::Node> objUpCard;
    platform::Ref<platform::Node> objTriangle;
    Transform transformStart;
    std::string strCardName;
    platform::Ref<platform::Sprite> DownCard;

    // Called by the sequencer.
    void Move();
    void Rotate();
    void SpueezeCardSlow();
    void CutMove(int iCutPos);
    void MoveOut();

    // Start and completion events of the motions.
    void OnMoveStart();
    void NextStepCardOpen();
    void onOpenRotate();
    void ChangeCard();
    void ChangeCardEnd();
    void OnSqueezeStart();
    void FadeOUtTrangle(float fAlpha);
    void NextSqueezeFade();
    void FadeOutUpdate(float fAlpha);
    void FadeOutComplete();
    void IsResult();
    void OnCutMove();

    void start() override;
    static const platform::FieldTable& field_table();

  private:
    BRoomCardMove* sequencer() const;
    bool is_squeezed_card() const { return iPos == 2 || iPos == 4 || iPos == 5 || iPos == 6; }
    float cover_origin_x() const;
    float cover_width() const;
};

}  // namespace bac
