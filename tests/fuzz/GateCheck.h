#pragma once
// What the target gate may let out, shared by the fuzzers that reach it: an absolute path of a
// regular file or folder, an http(s) stream or a CD track, never a NUL. Aborts otherwise.
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/FileUrl.h"
#include "playback/EngineTarget.h"

[[noreturn]] inline void FailGate(const char* what, const QString& target, const EngineLoad& load) {
  std::fprintf(stderr, "%s: \"%s\" gave \"%s\" \"%s\"\n", what, target.toUtf8().constData(),
               load.url.toUtf8().constData(), load.options.toUtf8().constData());
  std::abort();
}

// allowFolder: a folder is a target of its own, but no metafile entry plays one.
inline void CheckGateLoad(const QString& target, const EngineLoad& load, bool allowFolder) {
  static const QRegularExpression cdOptions(
      QStringLiteral("^cdrom-device=/dev/[A-Za-z0-9]+,start=#[0-9]{1,2},end=#[0-9]{1,3}$"));
  if (load.url.contains(QChar(u'\0')) || load.options.contains(QChar(u'\0')))
    FailGate("a NUL", target, load);
  switch (load.kind) {
    case EngineLoad::Kind::Refused:
      if (!load.url.isEmpty()) FailGate("a refusal with a URL", target, load);
      break;
    case EngineLoad::Kind::LocalFile: {
      struct stat info {};
      if (!load.url.startsWith(QLatin1Char('/')) || !load.options.isEmpty() ||
          ::stat(QFile::encodeName(load.url).constData(), &info) != 0 ||
          !(S_ISREG(info.st_mode) || (allowFolder && S_ISDIR(info.st_mode))))
        FailGate(allowFolder ? "no regular file or folder" : "no regular file", target, load);
      break;
    }
    case EngineLoad::Kind::Stream: {
      const QString scheme = TargetScheme(load.url);
      if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
          !load.url.startsWith(scheme) || HasControlCharacter(load.url) || !load.options.isEmpty())
        FailGate("no http(s) stream", target, load);
      break;
    }
    case EngineLoad::Kind::CdTrack:
      if (load.url != QLatin1String("cdda://") || !cdOptions.match(load.options).hasMatch())
        FailGate("no CD track", target, load);
      break;
  }
}
