#pragma once
// A table screen's host that records what the screen asks of the controller: sounds with their
// tween-clock time, the bodies it sends and the lobby switches.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Tweener.h"
#include "session/MyInfo.h"
#include "table/RoomHost.h"

namespace bac::test {

struct Sound {
    std::string kind;  // "effect", "voice", "num"
    int id = 0;
    double at = 0;
    bool operator==(const Sound&) const = default;
};

class RecordingHost : public RoomHost {
  public:
    explicit RecordingHost(platform::Tweener& tweener) : tweener_(tweener) {}
    session::MyInfo info;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<Sound> sounds;
    std::vector<bool> showRoom;

    session::MyInfo& GetMyInfo() override { return info; }
    void SendBody(std::span<const std::uint8_t> body) override {
        sent.emplace_back(body.begin(), body.end());
    }
    void EffectPlay(int id) override { sounds.push_back({"effect", id, tweener_.time()}); }
    void VoicePlay(int id) override { sounds.push_back({"voice", id, tweener_.time()}); }
    void PlayNum(int id) override { sounds.push_back({"num", id, tweener_.time()}); }
    void ShowRoom(bool show) override { showRoom.push_back(show); }

    std::vector<double> times(const std::string& kind, int id) const {
        std::vector<double> out;
        for (const auto& s : sounds)
            if (s.kind == kind && s.id == id)
                out.push_back(s.at);
        return out;
    }

  private:
    platform::Tweener& tweener_;
};

}  // namespace bac::test
