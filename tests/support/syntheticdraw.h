#pragma once

#include <cstdint>
#include <random>

// The random draws of the synthetic company. The C++ engines give the same
// sequence everywhere; the distributions of the standard library do not, so
// the draws are plain remainders.
class Draw
{
public:
    explicit Draw(std::uint32_t seed)
        : m_engine(seed)
    {
    }

    int below(int n) { return int(m_engine() % std::uint32_t(n)); }
    // -range ... range
    int around(int range) { return below(2 * range + 1) - range; }

private:
    std::mt19937 m_engine;
};
