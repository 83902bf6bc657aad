#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>

namespace bac::server {

// Where the shoe's randomness comes from. Draws below a bound are unbiased.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t next_u64() = 0;

    // A uniform integer in [0, bound). Values below 2^64 mod bound are rejected so that every
    // result has the same number of preimages; bound must be at least 1.
    std::uint64_t uniform_below(std::uint64_t bound);
};

// OpenSSL's generator. Throws std::runtime_error when OpenSSL cannot deliver: dealing from a weak
// source is worse than not dealing.
class CryptoRandom final : public RandomSource {
  public:
    std::uint64_t next_u64() override;

  private:
    std::array<std::uint64_t, 64> m_buffer{};
    std::size_t m_next = m_buffer.size();
};

// Reproducible sequence for tests and replays; std::mt19937_64's output is fixed by the standard.
class SeededRandom final : public RandomSource {
  public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}
    std::uint64_t next_u64() override { return m_engine(); }

  private:
    std::mt19937_64 m_engine;
};

// The seeded generator when a seed is set, OpenSSL's otherwise. Each stream (a table number, say)
// of one seed gets its own unrelated sequence.
std::unique_ptr<RandomSource> make_random_source(std::optional<std::uint64_t> seed,
                                                 std::uint64_t stream = 0);

}  // namespace bac::server
