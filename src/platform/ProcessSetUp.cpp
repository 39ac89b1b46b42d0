#include "platform/ProcessSetUp.h"

#include <clocale>
#include <csignal>
#include <malloc.h>

void SetUpProcess() {
  // A write past the file-size limit (ulimit -f) then fails as a write, keeping the old file,
  // instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // The engine's threads would each grow an arena of their own that is never given back; two
  // arenas keep a long run's memory flat.
  mallopt(M_ARENA_MAX, 2);
}

void UseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
