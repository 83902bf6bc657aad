#pragma once
// What the cards of a deal ask of the table screen they are dealt on: the clips of their motion
// and the point and result texts that follow each card. The table screen implements it; the
// cards find it by its scene name, so a card panel previewed without a table plays and shows
// nothing.

namespace bac::platform {
class Scene;
}

namespace bac::cards {

class CardTable {
  public:
    static constexpr const char* kSceneName = "PanelRoom";

    virtual ~CardTable() = default;
    virtual void EffectPlay(int iID) = 0;
    virtual void VoicePlay(int iID) = 0;
    // The cards still face down after the deal's four first cards landed.
    virtual void SetRemainCardDown() = 0;
    // The point of the hand as far as iCardPos cards show.
    virtual void ShowSubPoint(int iCardPos) = 0;
    virtual void ShowResult() = 0;

    // The table screen of a scene, or nullptr.
    static CardTable* Find(platform::Scene& scene);
};

}  // namespace bac::cards
