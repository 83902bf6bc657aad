/*
 * Turns money amounts and time spans into display text. Money is split into a sign and an unsigned
 * magnitude, which is either grouped in threes or broken into named units. The conversions are
 * static and keep no state, so they need no instance from Inst.
 */
#include "ui/Global.h"

#include <fmt/format.h>

#include "platform/Context.h"
#include "platform/SingletonHost.h"

namespace bac::ui {

Global* Global::Inst(platform::Scene& scene) {
    return platform::find_or_create_host_component<Global>(scene, kHostName);
}

Global* Global::Inst(const platform::Context& context) {
    return Inst(*context.scene);
}

void Global::on_application_quit() {
    platform::forget_host_component(*this);
}

std::uint64_t magnitude_of(std::int64_t v) {
    // Negating the most negative value as a signed number would overflow; inverting and adding 1
    // in unsigned arithmetic gives 9223372036854775808 for it.
    return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

std::string group_thousands(std::uint64_t magnitude) {
    const std::string digits = std::to_string(magnitude);
    const std::size_t n = digits.size();
    // The first group takes the digits left over: 1234567 has 7, so it starts with 1, then 234 and
    // 567. A remainder of 0 must become 3, or the text would begin with a comma.
    std::size_t first = n % 3 == 0 ? 3 : n % 3;
    std::string out = digits.substr(0, first);
    for (std::size_t i = first; i < n; i += 3)
        out += "," + digits.substr(i, 3);
    return out;
}

std::string Global::ConvMoney(std::int64_t nMoney) {
    return (nMoney < 0 ? "-" : "") + group_thousands(magnitude_of(nMoney));
}

std::string Global::ConvMoney(std::int32_t nMoney) {
    // The cast selects the 64-bit overload; without it this function would call itself endlessly.
    return ConvMoney(static_cast<std::int64_t>(nMoney));
}

namespace {

std::string units_form(std::int64_t nMoney, const char* const units[5], const char* plus) {
    // Zero parts are skipped below, so 0 would otherwise come out as a bare sign or as nothing.
    if (nMoney == 0)
        return "0";
    const std::uint64_t m = magnitude_of(nMoney);
    const std::uint64_t parts[5] = {m / 100000000, (m % 100000000) / 10000, (m % 10000) / 1000,
                                    (m % 1000) / 100, m % 100};
    std::string out = nMoney < 0 ? "-" : plus;
    for (int i = 0; i < 5; ++i)
        if (parts[i] != 0)
            out += std::to_string(parts[i]) + units[i];
    return out;
}

}  // namespace

std::string Global::ConvMoneyShort(std::int64_t nMoney) {
    static const char* const kUnits[5] = {"M", "tenK", "K", "H", ""};
    return units_form(nMoney, kUnits, "");
}

std::string Global::ConvMoneyBetResult(std::int64_t nMoney) {
    static const char* const kUnits[5] = {"억", "만", "천", "백", ""};
    return units_form(nMoney, kUnits, "+");
}

std::string Global::ConvMoneyMan(std::int64_t nMoney) {
    // The division drops the remainder toward zero: 19999 gives 1 and -19999 gives -1.
    return ConvMoney(nMoney / 10000) + "만";
}

std::string Global::ConvLimitTime(std::int32_t iLimitTime) {
    if (iLimitTime <= 0)
        return "0일";
    // Widened first so that adding 86399 cannot overflow near the 32-bit limit. 86400 gives 1 day,
    // 86401 gives 2.
    const std::int64_t days = (static_cast<std::int64_t>(iLimitTime) + 86399) / 86400;
    return fmt::format("{}일", days);
}

std::string Global::ConvLimitTimeMin(std::int32_t iLimitTime) {
    if (iLimitTime <= 0)
        return "0일";
    return fmt::format("{}일", iLimitTime / 1440);
}

std::string Global::ConvertAdminTime(std::int32_t nTime) {
    if (nTime == -1)
        return "영구";
    std::string out;
    if (nTime >= 1440 || nTime <= -1440)
        out += fmt::format("{}일", nTime / 1440);
    // The remainder keeps the sign, so for -1501 the days, hours and minutes are each -1.
    const std::int32_t rest = nTime % 1440;
    if (rest >= 60 || rest <= -60)
        out += fmt::format("{}시간", rest / 60);
    if (rest % 60 != 0)
        out += fmt::format("{}분", rest % 60);
    return out;
}

std::string Global::ConvTime(std::uint16_t min, std::int32_t hurrySec, std::int32_t hurryCnt) {
    return fmt::format("{}분-{}초{}회", min, hurrySec, hurryCnt);
}

}  // namespace bac::ui
