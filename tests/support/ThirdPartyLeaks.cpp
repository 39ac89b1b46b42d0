// libmpv tries its audio outputs in turn where no sound device answers; SDL's leaves a few bytes
// behind for the whole run. The leak checker is to report only leaks of our own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }
