#pragma once
#include <QString>

#include "playback/EngineTarget.h"

// What a Windows Media metafile given as a target plays: its first reference that the target gate
// lets through and that can be opened (a regular local file, a stream or a CD track). Relative
// references are taken against the metafile's folder. References to metafiles (the file itself
// among them) are passed over, so that no loop can form. Refused when none is left or the file is
// no metafile.
EngineLoad MetafileLoadFor(const QString& metafilePath);
