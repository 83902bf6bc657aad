#pragma once
// Round result codes as the server sends them: 1-4 Player, 5-8 Tie, 9-12 Banker. The offset
// inside a group only picks the mark; every placement rule looks at the group alone.

namespace bac::roads {

enum class ResultGroup { None, Player, Tie, Banker };

inline constexpr int kPlayerBase = 1;
inline constexpr int kTieBase = 5;
inline constexpr int kBankerBase = 9;
inline constexpr int kLastCode = 12;

constexpr ResultGroup result_group(int code) {
    if (code >= kPlayerBase && code < kTieBase) {
        return ResultGroup::Player;
    }
    if (code >= kTieBase && code < kBankerBase) {
        return ResultGroup::Tie;
    }
    if (code >= kBankerBase && code <= kLastCode) {
        return ResultGroup::Banker;
    }
    return ResultGroup::None;
}

constexpr bool is_result_code(int code) {
    return result_group(code) != ResultGroup::None;
}

}  // namespace bac::roads
