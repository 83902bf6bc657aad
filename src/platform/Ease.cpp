/*
 * Turns the linear progress of a tween into eased progress, and curve names from text into enum
 * values.
 */
#include "platform/Ease.h"

#include <cctype>
#include <cmath>
#include <string>

namespace bac::platform {

float apply_ease(Ease ease, float t) {
    constexpr float kPi = 3.14159265358979323846f;
    // Clamps t and makes both ends exact. The exponential curves need this: at t = 1 the OutExpo
    // formula alone gives 1 - 2^-10, about 0.999, and the tween would stop just short of its
    // target.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2
                            : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        // Overshoots before settling, so results can exceed 1: t = 0.5 gives about 1.088. Callers
        // must not assume a result within 0..1.
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
    }
    // Reached only by a value that is no enumerator; Default shares its value with OutExpo and
    // needs no case.
    return t;
}

std::optional<Ease> parse_ease(std::string_view name) {
    std::string n;
    for (char c : name)
        n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "easeInOutSine" is "easeinoutsine" by now and becomes "inoutsine". A bare "ease" is left
    // whole, matches no name and gives nullopt.
    if (n.rfind("ease", 0) == 0 && n != "ease")
        n = n.substr(4);
    static const std::pair<const char*, Ease> kNames[] = {
        {"linear", Ease::Linear},       {"insine", Ease::InSine},
        {"outsine", Ease::OutSine},     {"inoutsine", Ease::InOutSine},
        {"inquad", Ease::InQuad},       {"outquad", Ease::OutQuad},
        {"inoutquad", Ease::InOutQuad}, {"incubic", Ease::InCubic},
        {"outcubic", Ease::OutCubic},   {"inoutcubic", Ease::InOutCubic},
        {"outexpo", Ease::OutExpo},     {"inoutexpo", Ease::InOutExpo},
        {"outback", Ease::OutBack},     {"default", Ease::Default},
    };
    for (auto& [key, e] : kNames)
        if (n == key)
            return e;
    return std::nullopt;
}

}  // namespace bac::platform
