#pragma once

// Process-wide choices made once at the start of main, before any thread or window exists.
void SetUpProcess();

// libmpv parses and prints numbers with the C library and refuses to start in any other numeric
// locale. The application object sets the user's locale; this puts LC_NUMERIC back to "C" and
// leaves the rest, so that what the user reads is formatted as the user's locale says (QLocale does
// not depend on the C library's numeric locale).
void UseCNumericLocale();
