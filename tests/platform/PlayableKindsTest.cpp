// The one list of what the program opens, against the system's MIME database (shared-mime-info,
// which Qt Core depends on): what the desktop is told matches what the program plays.
#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <QSet>
#include <QStringList>

#include "platform/PlayableKinds.h"

namespace {
QStringList Extensions() {
  QStringList extensions;
  for (const QString& pattern :
       QString::fromLatin1(kMediaFilePattern).split(QLatin1Char(';')) +
           QString::fromLatin1(kPlaylistFilePattern).split(QLatin1Char(';')))
    extensions.append(pattern.mid(2));  // after "*."
  return extensions;
}

TEST(PlayableKinds, TheBrowserListsTheDesignedKindsInTheirOrder) {
  EXPECT_STREQ(kMediaFilePattern,
               "*.avi;*.mp3;*.dat;*.mpg;*.wav;*.mpeg;*.midi;*.mid;*.wm;*.wmp;*.wmx;*.mp1;*.mp2;"
               "*.cda;*.wmv");
  EXPECT_STREQ(kPlaylistFilePattern, "*.pla;*.m3u");
}

// Every type offered names files the program opens; every kind the database has a type for is
// offered under one of its types; each type once.
TEST(PlayableKinds, TheOfferedTypesAreThoseOfTheKindsThatOpen) {
  const QMimeDatabase database;
  const QStringList extensions = Extensions();
  const QStringList offered = QString::fromLatin1(kPlayableMimeTypes).split(QLatin1Char(';'));
  EXPECT_EQ(offered.size(), QSet<QString>(offered.begin(), offered.end()).size());
  for (const QString& name : offered) {
    SCOPED_TRACE(name.toStdString());
    const QMimeType type = database.mimeTypeForName(name);
    ASSERT_TRUE(type.isValid()) << "unknown to the MIME database";
    bool opens = false;
    for (const QString& suffix : type.suffixes())
      opens = opens || extensions.contains(suffix, Qt::CaseInsensitive);
    EXPECT_TRUE(opens) << "names no file the program opens: "
                       << type.suffixes().join(QLatin1Char(' ')).toStdString();
  }
  for (const QString& extension : extensions) {
    SCOPED_TRACE(extension.toStdString());
    const QList<QMimeType> types = database.mimeTypesForFileName(QStringLiteral("x.") + extension);
    if (types.isEmpty()) continue;  // the desktop has no name for it (.dat, .cda, ...)
    bool named = false;
    for (const QMimeType& type : types) {
      named = named || offered.contains(type.name());
      for (const QString& alias : type.aliases()) named = named || offered.contains(alias);
    }
    EXPECT_TRUE(named) << "offered under none of " << types.constFirst().name().toStdString();
  }
  for (const char* type :
       {"audio/x-iriver-pla", "audio/x-mpegurl", "audio/mpeg", "video/x-msvideo"})
    EXPECT_TRUE(offered.contains(QString::fromLatin1(type))) << type;
}
}  // namespace
