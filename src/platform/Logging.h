#pragma once
#include <QLoggingCategory>

// One category per subsystem. Warnings show by default; details with
// QT_LOGGING_RULES="quarveline.*.debug=true" (or one category, e.g. quarveline.engine.debug=true).
Q_DECLARE_LOGGING_CATEGORY(lcEngine)    // quarveline.engine: libmpv, items that fail and why
Q_DECLARE_LOGGING_CATEGORY(lcPlaylist)  // quarveline.playlist: playlist files, entries skipped
Q_DECLARE_LOGGING_CATEGORY(lcMetafile)  // quarveline.metafile: ASX entries refused or unplayable
Q_DECLARE_LOGGING_CATEGORY(lcMidi)      // quarveline.midi: the MIDI reader and renderer
Q_DECLARE_LOGGING_CATEGORY(lcFiles)     // quarveline.files: names, folders, the command line
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // quarveline.settings: save.vqx and the per-user store
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)   // quarveline.desktop: D-Bus, hand-over, session
Q_DECLARE_LOGGING_CATEGORY(lcSkins)     // quarveline.skins: pictures that cannot be shown
