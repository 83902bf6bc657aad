#pragma once
// Marks of the positions the user has stakes on, packed from the first of four slots in
// position order.
#include <array>
#include <string>
#include <vector>
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "session/MyInfo.h"

namespace bac {

class BSaveBetSpriteHistory
    : public platform::Cloneable<BSaveBetSpriteHistory, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BSaveBetSpriteHistory";
    // Mark sprite of each bet position.
    static const std::array<const char*, 5> kMarkSprites;

    platform::Ref<platform::Sprite> sprite1, sprite2, sprite3, sprite4;
    std::vector<std::string> spriteListName;
    std::vector<platform::Ref<platform::Node>> objectList;

    void SetBetHistory(const session::MyInfo& info);

    void awake() override;
    void start() override;
    static const platform::FieldTable& field_table();

  private:
    void fill_object_list();
};

}  // namespace bac
