#pragma once
// One ticker strip: two text lanes cross it from a start marker to an end marker, half a
// crossing apart, and each lane that arrives takes the next message of its queue (the lobby
// strip the lobby queue, the table strip the table queue of CInstanceMsg). A message of 5
// characters or fewer is taken but never shown; a lane that finds the queue empty crosses
// blank, without its background.
//
// The lanes move on the strip's own frames, so a strip whose screen is hidden stands still and
// its queue waits for it: the table strip shows at the table what arrived while the player was
// in the lobby.

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Math.h"
#include "platform/Node.h"

namespace bac::ui {

class CScroolText : public platform::Cloneable<CScroolText, platform::Behaviour> {
  public:
    static constexpr const char* kType = "CScroolText";

    platform::Ref<platform::Node> obj1, obj2;  // the two lanes
    platform::Ref<platform::Node> objend;      // a lane finishes at its local position
    platform::Ref<platform::Node> objstart;    // and starts at this one's
    float m_gapTime = 5;                       // seconds between the lanes
    // The backgrounds of lane 1 and lane 2, shown while the lane holds a message.
    platform::Ref<platform::Node> spriteback, spriteback1;
    // The table strip reads the table queue; the lobby strip (false) the lobby queue.
    bool room = false;

    // Lane 1 from where it is to the end in one gap, lane 2 from the start to the end in two.
    void MoveUp();
    // Lane 1 / lane 2 from the start marker to the end marker in two gaps.
    void MoveStart();
    void MoveStart2();
    // What a lane does on arriving, for the lobby strip and the table strip.
    void MoveEndNextMsg(platform::Label* label);
    void MoveEndNextMsg2(platform::Label* label);
    void MoveEndNextRoomMsg(platform::Label* label);
    void MoveEndNextRoomMsg2(platform::Label* label);

    void start() override;
    void update(float dt) override;
    static const platform::FieldTable& field_table();

  protected:
    bool on_configured(std::string& error) override;

  private:
    struct Lane {
        platform::Vec3 from{}, to{};
        double duration = 0;
        double elapsed = 0;
        bool running = false;
    };
    void run(Lane& lane, platform::Node* node, platform::Vec3 from, double duration);
    void advance(Lane& lane, platform::Node* node, double dt, int which);
    void next_message(platform::Label* label, platform::Node* back, std::string msg);
    platform::Label* label_of(const platform::Ref<platform::Node>& lane) const;
    platform::Vec3 marker(const platform::Ref<platform::Node>& m) const;

    Lane pos1_, pos2_;
};

// A small sign with two faces that turns half a turn about its x axis every 5.5 seconds; the
// face changes half-way through each 1-second turn, when the sign is edge-on.
class CTimeChangeTxt : public platform::Cloneable<CTimeChangeTxt, platform::Behaviour> {
  public:
    static constexpr const char* kType = "CTimeChangeTxt";
    static constexpr float kTurn = 1.0f;
    static constexpr float kStay = 5.0f;  // from one face change to the next turn

    platform::Ref<platform::Node> objMain, objSide;

    void start() override;
    static const platform::FieldTable& field_table();

  private:
    // One turn that ends on the main face (true) or the side face.
    void turn(bool to_main);
};

}  // namespace bac::ui
