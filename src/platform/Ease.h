#pragma once
#include <optional>
#include <string_view>

namespace bac::platform {

// Ease curves of the tweens. A tween that names none gets Ease::Default, which is out-expo:
// a fast start that settles softly on the target.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutExpo,
    InOutExpo,
    OutBack,
    Default = OutExpo,
};

// t in 0..1 to the eased share; 0 gives 0 and 1 gives 1 for every curve.
float apply_ease(Ease ease, float t);
// "linear", "easeInOutSine", "inOutSine" and so on (case-insensitive, "ease" prefix optional).
std::optional<Ease> parse_ease(std::string_view name);

}  // namespace bac::platform
