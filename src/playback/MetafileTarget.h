#pragma once
#include <QString>
#include <vector>

#include "playback/EngineTarget.h"

// One entry of a Windows Media metafile: what its refs may play, in the order they are tried. A
// local file is only here when it exists; a stream may still fail to open when it is played, and
// the next one is tried then.
struct MetafileEntry {
  std::vector<EngineLoad> alternatives;
  bool operator==(const MetafileEntry&) const = default;
};

// What a metafile given as a target plays: its entries one after another, as one item. Each ref
// goes through the target gate. Hrefs are URLs: percent-encoded, relative ones taken against the
// <base href> in effect or else the metafile's folder; a relative path with backslashes whose
// file does not exist as written is tried with "/" in their place. <entryref href> and a ref to a
// local metafile are followed, four metafiles deep at most; a metafile already being read is not
// read again (a loop). An entry none of whose refs can play is left out. Empty when nothing can
// play. Everything refused is logged (quarveline.metafile) with its reason.
std::vector<MetafileEntry> MetafileEntriesFor(const QString& metafilePath);
