// libmpv tries its audio outputs in turn where no sound device answers; SDL's leaves a few bytes
// behind for the whole run. The C library keeps the locale search path it builds from LOCPATH (the
// tests' own locales). The leak checker is to report only leaks of our own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:argz_add_sep\n"; }
