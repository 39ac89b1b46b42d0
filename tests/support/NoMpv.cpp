// Preloaded into the program, it makes libmpv unable to start, as a broken or mismatched
// installation would.
#include <mpv/client.h>

extern "C" mpv_handle* mpv_create() { return nullptr; }
