#pragma once
// The shared utility object: money and time texts. It lives on the scene object "__Singleton"
// (made on first use) and is reached through Inst, one per scene.

#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace bac::platform {
class Scene;
struct Context;
}  // namespace bac::platform

namespace bac::ui {

class Global : public platform::Cloneable<Global, platform::Behaviour> {
  public:
    static constexpr const char* kType = "Global";
    static constexpr const char* kHostName = "__Singleton";

    // Finds "__Singleton" (or makes it), adds a fresh Global when the cached one is gone.
    static Global* Inst(platform::Scene& scene);
    static Global* Inst(const platform::Context& context);

    // 1234567 → "1,234,567"; −1500 → "-1,500".
    static std::string ConvMoney(std::int64_t nMoney);
    static std::string ConvMoney(std::int32_t nMoney);
    // 123456789 → "1M2345tenK6K7H89".
    static std::string ConvMoneyShort(std::int64_t nMoney);
    // 123456789 → "+1억2345만6천7백89"; 0 → "0".
    static std::string ConvMoneyBetResult(std::int64_t nMoney);
    // 123456789 → "12,345만".
    static std::string ConvMoneyMan(std::int64_t nMoney);
    // Seconds to days, rounded up: "1일".
    static std::string ConvLimitTime(std::int32_t iLimitTime);
    // Minutes to days, rounded down.
    static std::string ConvLimitTimeMin(std::int32_t iLimitTime);
    // Minutes to "1일1시간", "1시간1분"; −1 → "영구".
    static std::string ConvertAdminTime(std::int32_t nTime);
    static std::string ConvTime(std::uint16_t min, std::int32_t hurrySec, std::int32_t hurryCnt);

    void on_application_quit() override;
};

// Digit grouping of a magnitude (any 64-bit value's, as unsigned) in threes with ",".
std::string group_thousands(std::uint64_t magnitude);
// |v| without overflow for the most negative value.
std::uint64_t magnitude_of(std::int64_t v);

}  // namespace bac::ui
