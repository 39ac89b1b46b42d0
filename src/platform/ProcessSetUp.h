#pragma once

// Process-wide choices made once at the start of main, before any thread or window exists.
void SetUpProcess();
