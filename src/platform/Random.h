#pragma once
#include <QtGlobal>

// The program's one random generator: Rnd() is uniform in [0, 1), Randomize() reseeds it from
// the clock. Tests seed it or replace the source.
double Rnd();
void Randomize();
void SeedRandom(quint64 seed);

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double Next() = 0;  // uniform in [0, 1)
  virtual void Reseed(quint64 seed) = 0;
};
// nullptr restores the built-in generator.
void SetRandomSource(RandomSource* source);
