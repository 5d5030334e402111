#include "engine/core/Random.h"

#include "engine/core/CoreState.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
std::mt19937_64& gen() {
    return Runtime::Current().RandomSource().generator;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    gen().seed(seed);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Unbiased: reject the tail above the largest multiple of the span.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = gen()();
    while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::Range(float a, float b) {
    if (b <= a) return a;
    return a + (b - a) * Value();
}

float Random::Value() {
    // 24 bits give every float step in [0, 1] and can reach 1 exactly.
    uint64_t r = gen()() >> 40;
    return static_cast<float>(r) / static_cast<float>((1u << 24) - 1);
}

std::mt19937_64& Random::Generator() {
    return gen();
}

}  // namespace Engine
