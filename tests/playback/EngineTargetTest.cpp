#include <gtest/gtest.h>

#include "playback/EngineTarget.h"

namespace {
using Kind = EngineLoad::Kind;
const QString kFolder = QStringLiteral("/work/dir");
const QString kDrive = QStringLiteral("/dev/sr0");

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::LocalFile: return "LocalFile";
    case Kind::Stream: return "Stream";
    case Kind::CdTrack: return "CdTrack";
    case Kind::Refused: return "Refused";
  }
  return "?";
}
}  // namespace

TEST(EngineTarget, LocalPathsBecomeAbsoluteSoTheyAreNeverProtocolsOrOptions) {
  struct Case {
    const char* target;
    const char* url;
  } cases[] = {
      {"/music/a.mp3", "/music/a.mp3"},
      {"a.mp3", "/work/dir/a.mp3"},
      {"sub/../b.wav", "/work/dir/b.wav"},
      {"-", "/work/dir/-"},                    // would be standard input
      {"--vo=x11", "/work/dir/--vo=x11"},      // would be an option
      {"my files://x.mp3", "/work/dir/my files:/x.mp3"},  // no scheme: a space is not allowed in one
      {"1ab://x", "/work/dir/1ab:/x"},         // a scheme starts with a letter
      {"C:\\Music\\a.mp3", "/work/dir/C:\\Music\\a.mp3"},
      {"/music/\xc3\xbc.mp3", "/music/\xc3\xbc.mp3"},
      {"file:///music/a%20b.mp3", "/music/a b.mp3"},
      {"FILE://localhost/music/a.mp3", "/music/a.mp3"},
  };
  for (const auto& c : cases) {
    const EngineLoad load = EngineLoadFor(QString::fromUtf8(c.target), kFolder, kDrive);
    EXPECT_EQ(load.kind, Kind::LocalFile) << c.target << " -> " << KindName(load.kind);
    EXPECT_EQ(load.url, QString::fromUtf8(c.url)) << c.target;
    EXPECT_TRUE(load.options.isEmpty()) << c.target;
    EXPECT_TRUE(load.url.startsWith(QLatin1Char('/'))) << c.target;
    EXPECT_TRUE(TargetScheme(load.url).isEmpty()) << c.target;
  }
}

TEST(EngineTarget, HttpAndHttpsPlayAsStreams) {
  struct Case {
    const char* target;
    const char* url;
  } cases[] = {
      {"http://radio.example/live.mp3", "http://radio.example/live.mp3"},
      {"https://radio.example/a b?x=1", "https://radio.example/a b?x=1"},
      {"HTTP://radio.example/Live.MP3", "http://radio.example/Live.MP3"},
  };
  for (const auto& c : cases) {
    const EngineLoad load = EngineLoadFor(c.target, kFolder, kDrive);
    EXPECT_EQ(load.kind, Kind::Stream) << c.target;
    EXPECT_EQ(load.url, QString(c.url));
    EXPECT_TRUE(load.options.isEmpty());
  }
}

TEST(EngineTarget, CdTracksPlayFromTheirChapterToTheNext) {
  struct Case {
    const char* target;
    const char* options;
  } cases[] = {
      {"wmpcd://0/05", "cdrom-device=/dev/sr0,start=#5,end=#6"},
      {"wmpcd://0/01", "cdrom-device=/dev/sr0,start=#1,end=#2"},
      {"wmpcd://0/7", "cdrom-device=/dev/sr0,start=#7,end=#8"},
      {"wmpcd://0/99", "cdrom-device=/dev/sr0,start=#99,end=#100"},
  };
  for (const auto& c : cases) {
    const EngineLoad load = EngineLoadFor(c.target, kFolder, kDrive);
    EXPECT_EQ(load.kind, Kind::CdTrack) << c.target;
    EXPECT_EQ(load.url, QStringLiteral("cdda://"));
    EXPECT_EQ(load.options, QString(c.options));
  }
  EXPECT_EQ(EngineLoadFor("wmpcd://0/02", kFolder, "/dev/sr1").options,
            QStringLiteral("cdrom-device=/dev/sr1,start=#2,end=#3"));
}

TEST(EngineTarget, EveryOtherSchemeAndMalformedCdTrackIsRefused) {
  const char* targets[] = {
      "", "av://lavfi:sine", "AV://lavfi:sine", "lavf://x", "fd://0", "fdclose://3", "edl://a.mp3,0,1;b.mp3",
      "archive:///x.zip|a.mp3", "memory://abc", "slice://1-2@/x.mp3", "mf:///pics/*.jpg", "ytdl://x", "cdda://",
      "dvd://1", "bd://", "smb://host/share/a.mp3", "ftp://host/a.mp3", "rtsp://host/x", "concat://a|b",
      "data://x", "null://", "hex://00", "appending:///x", "avdevice://x", "ffmpeg://x",
      "file://otherhost/music/a.mp3", "file:///music/a.mp3?x", "file:///music/a.mp3#1",
      "wmpcd://0/00", "wmpcd://0/ab", "wmpcd://0/", "wmpcd://0/123", "wmpcd://1/05", "wmpcd://0/05/x",
      "qvmidi:///music/a.mid",  // the program's own protocols are reached only through local files
  };
  for (const char* target : targets) {
    const EngineLoad load = EngineLoadFor(target, kFolder, kDrive);
    EXPECT_EQ(load.kind, Kind::Refused) << target << " -> " << KindName(load.kind);
    EXPECT_TRUE(load.url.isEmpty()) << target;
  }
  EXPECT_EQ(EngineLoadFor("wmpcd://0/05", kFolder, QString()).kind, Kind::Refused);  // no optical drive
  EXPECT_EQ(EngineLoadFor(QStringLiteral("/music/a.mp3") + QChar(u'\0') + QStringLiteral("x"), kFolder, kDrive).kind,
            Kind::Refused);
  EXPECT_EQ(EngineLoadFor("wmpcd://0/05", kFolder, "/dev/x,vo=x11").kind, Kind::Refused);
}

TEST(EngineTarget, SchemeOfATarget) {
  struct Case {
    const char* target;
    const char* scheme;
  } cases[] = {
      {"http://x", "http"}, {"WMPCD://0/01", "wmpcd"}, {"a+b.c-d://x", "a+b.c-d"}, {"/a/b://c", ""},
      {"c:\\x", ""},        {"file:/x", ""},            {"", ""},                  {"://x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TargetScheme(c.target), QString(c.scheme)) << c.target;
}
