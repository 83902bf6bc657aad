#pragma once
// Chance for what only has to look random (where a chip lands). The program seeds it from the
// system; the test environment with a fixed number, so every test run draws the same.

#include <cstdint>
#include <random>

namespace bac::platform {

class RandomSource {
  public:
    explicit RandomSource(std::uint32_t seed) : engine_(seed) {}
    // A seed that differs from run to run.
    static std::uint32_t system_seed() { return std::random_device{}(); }

    void seed(std::uint32_t value) { engine_.seed(value); }
    // Uniform in [lo, hi).
    float uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(engine_);
    }

  private:
    std::mt19937 engine_;
};

}  // namespace bac::platform
