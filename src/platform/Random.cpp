/*
 * Sends draws and seeds through one replaceable source pointer, initially a built-in 64-bit
 * Mersenne Twister.
 */
#include "platform/Random.h"

#include <random>

#include "platform/Clock.h"

namespace {
class MersenneSource final : public RandomSource {
 public:
  double Next() override {
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;  // 53 random bits, never 1.0
  }
  void Reseed(quint64 seed) override { engine_.seed(seed); }

 private:
  // The fixed seed repeats the same sequence every run until something reseeds it.
  std::mt19937_64 engine_{0x5eed};
};
MersenneSource g_builtin;
RandomSource* g_source = &g_builtin;
}  // namespace

double Rnd() { return g_source->Next(); }

void Randomize() {
  g_source->Reseed(static_cast<quint64>(CurrentClock().Now().toMSecsSinceEpoch()));
}

void SeedRandom(quint64 seed) { g_source->Reseed(seed); }

// The pointer is not owned; the source must outlive its use here.
void SetRandomSource(RandomSource* source) { g_source = source ? source : &g_builtin; }
