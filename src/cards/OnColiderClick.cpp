/*
 * Plays a tap reaction as a timed offset from a stored rest position and scale. A tap sets the
 * state and restarts the time, update() advances it and passes it to pose(), and the end of the
 * run puts the rest values back.
 */
#include "cards/OnColiderClick.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <numbers>

#include "platform/Node.h"

namespace bac::cards {

void OnColiderClick::start() {
    m_vRestPosition = node().local_position();
    m_vRestScale = node().local_scale();
}

void OnColiderClick::on_click() {
    if (mouseButton == MouseButtonType::Left)
        OnClick();
}

void OnColiderClick::OnClick() {
    spdlog::debug("OnClick with: {}", node().name());
    if (m_bBoin)
        return;
    spdlog::debug("OnClick - bBoin");
    bAction = true;
    // A tap in the last tenth arrives while the figure is still displaced. The earlier rest values
    // are kept then, since reading the node here would make that offset permanent.
    if (m_strState != kBoin) {
        m_vRestPosition = node().local_position();
        m_vRestScale = node().local_scale();
    }
    m_strState = kBoin;
    m_fTime = 0;
    m_bBoin = true;
}

void OnColiderClick::pose(float t) {
    const float pi = std::numbers::pi_v<float>;
    // For t from 0 to 1 the hop rises and falls once while the squash swings both ways. At t =
    // 0.25 the figure is about 25 units up, 8% wider and 8% shorter.
    const float hop = std::sin(pi * t);
    const float squash = std::sin(2 * pi * t) * kSquash;
    node().set_local_position(
        {m_vRestPosition.x, m_vRestPosition.y + kHop * hop, m_vRestPosition.z});
    node().set_local_scale(
        {m_vRestScale.x * (1 + squash), m_vRestScale.y * (1 - squash), m_vRestScale.z});
}

void OnColiderClick::update(float dt) {
    if (m_strState != kBoin)
        return;
    m_fTime += dt / kBoinSeconds;
    // Near its end the reaction lets the next tap in.
    if (bAction && std::fmod(m_fTime, 1.0f) >= 0.9f) {
        bAction = false;
        m_bBoin = false;
    }
    if (m_fTime >= 1) {
        // A long frame may step over the last tenth: the reaction is over either way.
        bAction = false;
        m_bBoin = false;
        m_strState = kIdle;
        m_fTime = 0;
        node().set_local_position(m_vRestPosition);
        node().set_local_scale(m_vRestScale);
        return;
    }
    pose(m_fTime);
}

void OnColiderClick::describe(nlohmann::json& out) const {
    out["reaction"] = m_strState;
}

const platform::FieldTable& OnColiderClick::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(OnColiderClick, mouseButton),
    };
    return table;
}

}  // namespace bac::cards
