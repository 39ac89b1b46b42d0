#pragma once
#include <QString>

// What libmpv is asked to open for a target given to the engine. The program is the gate: entries
// given to libmpv by command are trusted by it, so only the forms below ever reach it.
struct EngineLoad {
  enum class Kind {
    LocalFile,  // an absolute path, so that it can never be read as a protocol or an option
    Stream,     // http:// or https://
    CdTrack,    // a track of an optical drive
    Refused,    // nothing is opened
  };
  Kind kind = Kind::Refused;
  QString url;
  // Per-file options of the load, "name=value" pairs joined by commas.
  QString options;
  // Why nothing is opened (Refused only), for the log.
  QString refusal;

  bool operator==(const EngineLoad&) const = default;
};

// "wmpcd://0/NN" plays track NN (1 to 99) of `opticalDrive` (a device path; "" when there is
// none, which refuses it). "http://" and "https://" without control characters play as streams.
// "file://" URLs name local files (percent-decoded; a decoded control character refuses them).
// Any other "scheme://" is refused. Everything else is a local path, relative ones taken against
// `workingFolder` (a leading ":" is part of the name). A local path plays only when it names a
// regular file or a folder once links are followed.
EngineLoad EngineLoadFor(const QString& target, const QString& workingFolder,
                         const QString& opticalDrive);

// The scheme of a "scheme://..." target in lower case, or "" when the target has none.
QString TargetScheme(const QString& target);
