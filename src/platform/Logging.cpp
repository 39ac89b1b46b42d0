/*
 * Defines the log categories, each with a threshold of QtWarningMsg, so debug and info messages
 * stay silent until a logging rule enables them.
 */
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcEngine, "quarveline.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlaylist, "quarveline.playlist", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMetafile, "quarveline.metafile", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMidi, "quarveline.midi", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "quarveline.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "quarveline.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesktop, "quarveline.desktop", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSkins, "quarveline.skins", QtWarningMsg)
