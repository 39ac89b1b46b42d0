#include <gtest/gtest.h>

#include <QDir>

#include "playback/MetafileTarget.h"
#include "support/TestSupport.h"

namespace {
QString Home(const QString& name) { return QDir(TestHome()).filePath(name); }

QString Metafile(const QString& name, const QStringList& hrefs) {
  QByteArray xml = "<asx version=\"3.0\">";
  for (const QString& href : hrefs)
    xml += "<entry><ref href=\"" + href.toHtmlEscaped().toUtf8() + "\"/></entry>";
  xml += "</asx>";
  const QString path = Home(name);
  WriteFileBytes(path, xml);
  return path;
}
}  // namespace

TEST(MetafileTargetTest, TheFirstEntryThatPassesTheGateAndExists) {
  ASSERT_TRUE(QDir(TestHome()).mkpath(QStringLiteral("sub")));
  WriteWav(Home(QStringLiteral("a.wav")), 0.1);
  WriteWav(Home(QStringLiteral("sub/b.wav")), 0.1);
  const QString a = QDir::cleanPath(Home(QStringLiteral("a.wav")));
  const QString b = QDir::cleanPath(Home(QStringLiteral("sub/b.wav")));
  using Kind = EngineLoad::Kind;
  const struct {
    const char* name;
    QStringList hrefs;
    Kind kind;
    QString url;
  } cases[] = {
      {"a relative path, against the metafile's folder", {"sub/b.wav"}, Kind::LocalFile, b},
      {"an absolute path", {b}, Kind::LocalFile, b},
      {"a file URL", {QStringLiteral("file://") + a}, Kind::LocalFile, a},
      {"a stream", {"https://example.org/live.wmv"}, Kind::Stream, "https://example.org/live.wmv"},
      {"refused schemes are passed over",
       {"av://lavfi:sine", "edl://x.wav", "mms://example.org/x", "memory://abc", "qvmidi:///x.mid",
        "a.wav"},
       Kind::LocalFile,
       a},
      {"missing files and folders are passed over",
       {"missing.wav", "sub", "a.wav"},
       Kind::LocalFile,
       a},
      {"devices are passed over",
       {"/dev/zero", "/dev/null", "file:///dev/zero", "a.wav"},
       Kind::LocalFile,
       a},
      {"a file URL of another host is refused",
       {"file://elsewhere/a.wav", "sub/b.wav"},
       Kind::LocalFile,
       b},
      {"nothing playable", {"missing.wav", "ftp://example.org/a.wav"}, Kind::Refused, ""},
      {"no entries", {}, Kind::Refused, ""},
  };
  for (const auto& c : cases) {
    const EngineLoad load = MetafileLoadFor(Metafile(QStringLiteral("list.wmx"), c.hrefs));
    EXPECT_EQ(load.kind, c.kind) << c.name;
    EXPECT_EQ(load.url, c.url) << c.name;
  }
}

TEST(MetafileTargetTest, MetafilesInsideMetafilesAreNotFollowed) {
  WriteWav(Home(QStringLiteral("a.wav")), 0.1);
  // Itself, each other, and only then a file.
  Metafile(QStringLiteral("other.asx"), {"loop.wmx", "a.wav"});
  const QString loop = Metafile(QStringLiteral("loop.wmx"), {"loop.wmx", "other.asx", "OTHER.WVX"});
  EXPECT_EQ(MetafileLoadFor(loop).kind, EngineLoad::Kind::Refused);
  const QString last = Metafile(QStringLiteral("last.wmx"), {"loop.wmx", "a.wav"});
  EXPECT_EQ(MetafileLoadFor(last).url, QDir::cleanPath(Home(QStringLiteral("a.wav"))));
}

TEST(MetafileTargetTest, FilesThatAreNoMetafilesPlayNothing) {
  const QString broken = Home(QStringLiteral("broken.wmx"));
  WriteFileBytes(broken, "<asx><entry><ref href=\"a.wav\">");
  EXPECT_EQ(MetafileLoadFor(broken).kind, EngineLoad::Kind::Refused);
  EXPECT_EQ(MetafileLoadFor(Home(QStringLiteral("missing.wmx"))).kind, EngineLoad::Kind::Refused);
  for (const SpecialFileCase& c : kSpecialFiles) {
    const QString special = Home(QStringLiteral("special.asx"));
    MakeSpecialFile(c.kind, special);
    EXPECT_EQ(MetafileLoadFor(special).kind, EngineLoad::Kind::Refused) << c.name;
  }
}
