// Rand48: the 48-bit linear congruential generator behind the game's random numbers (x' = 0x5DEECE66D x + 11
// mod 2^48, the classic drand48 family), kept as our own object so that a seed gives the same game on every
// machine and a test can decide the next value.
#pragma once

#include <cstdint>
#include <functional>

class Rand48 {
public:
    // The seed's low 32 bits become the top of the state, 0x330E the bottom (the family's usual seeding).
    void seed(uint64_t value);
    int32_t next31();                                     // next non-negative 31-bit value (the state's top bits)
    // Tests: values to return instead of the generator's; empty goes back to the generator.
    void setOverride(std::function<int32_t()> source) { m_override = std::move(source); }

private:
    uint64_t m_state = 0x330EULL;                         // as if seeded with 0
    std::function<int32_t()> m_override;
};
