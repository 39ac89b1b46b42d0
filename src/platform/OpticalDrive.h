#pragma once
#include <QString>

// The device of the first optical drive ("/dev/sr0"), or "" when the system has none.
QString FirstOpticalDrive();
