/*
 * Checks how EngineLoadFor sorts a target into a local file, a stream, a CD track or a refusal,
 * and which URL and options it hands on. A local file has to exist, so those tests use the
 * fixture, which makes files in TestHome(); the others pass a folder that need not exist. The
 * cases circle one rule: text in a target must not reach the engine as one of its own protocols or
 * options.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "playback/EngineTarget.h"
#include "support/TestSupport.h"

namespace {
using Kind = EngineLoad::Kind;
const QString kFolder = QStringLiteral("/work/dir");  // no file is needed where nothing plays
const QString kDrive = QStringLiteral("/dev/sr0");

// Has no default label, so a compiler that warns about unhandled enumerators points here when a
// kind is added; the last return serves values outside the enumeration.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::LocalFile:
      return "LocalFile";
    case Kind::Stream:
      return "Stream";
    case Kind::CdTrack:
      return "CdTrack";
    case Kind::Refused:
      return "Refused";
  }
  return "?";
}
}  // namespace

// A working folder in which each test makes the files its targets name.
class EngineTargetFiles : public testing::Test {
 protected:
  QString folder = TestHome();
  QString At(const QString& relative) const { return folder + QLatin1Char('/') + relative; }
  // Makes missing parent folders too and returns the absolute path, which is also the URL that a
  // LocalFile load is expected to carry.
  QString File(const QString& relative) const {
    QDir().mkpath(QFileInfo(At(relative)).path());
    WriteFileBytes(At(relative), "x");
    return At(relative);
  }
  EngineLoad Load(const QString& target) const { return EngineLoadFor(target, folder, kDrive); }
};

TEST_F(EngineTargetFiles, LocalPathsBecomeAbsoluteSoTheyAreNeverProtocolsOrOptions) {
  File(QStringLiteral("music/a b.mp3"));
  File(QStringLiteral("music/a.mp3"));
  File(QString::fromUtf8("music/\xc3\xbc.mp3"));
  struct Case {
    const char* target;  // "@" stands for the working folder
    const char* file;    // made before, relative to the working folder
  } cases[] = {
      {"@/music/a.mp3", "music/a.mp3"},
      {"a.mp3", "a.mp3"},
      {"sub/../b.wav", "b.wav"},
      {"-", "-"},                               // would be standard input
      {"--vo=x11", "--vo=x11"},                 // would be an option
      {"my files://x.mp3", "my files:/x.mp3"},  // no scheme: a space is not allowed in one
      {"1ab://x", "1ab:/x"},                    // a scheme starts with a letter
      {"C:\\Music\\a.mp3", "C:\\Music\\a.mp3"},
      {"@/music/\xc3\xbc.mp3", "music/\xc3\xbc.mp3"},
      {"file://@/music/a%20b.mp3", "music/a b.mp3"},
      {"FILE://localhost@/music/a.mp3", "music/a.mp3"},
      {"file://@/music/%C3%BC.mp3", "music/\xc3\xbc.mp3"},
      {"file://@/music/100%.mp3", "music/100%.mp3"},  // a "%" without two hex digits is itself
      {"file://@/music/%2541.mp3", "music/%41.mp3"},  // decoded once
      {"file://@/music/a%3Fb%23c.mp3", "music/a?b#c.mp3"},
  };
  for (const auto& c : cases) {
    const QString target = QString::fromUtf8(c.target).replace(QLatin1Char('@'), folder);
    const QString url = File(QString::fromUtf8(c.file));
    const EngineLoad load = Load(target);
    EXPECT_EQ(load.kind, Kind::LocalFile) << c.target << " -> " << KindName(load.kind);
    EXPECT_EQ(load.url, url) << c.target;
    EXPECT_TRUE(load.options.isEmpty()) << c.target;
    // An absolute path starts with a slash, so no scheme can be read out of the result, whatever
    // the name looked like.
    EXPECT_TRUE(TargetScheme(load.url).isEmpty()) << c.target;
  }
}

TEST_F(EngineTargetFiles, OnlyARegularFileOrAFolderPlaysAfterLinksAreFollowed) {
  const QString wav = File(QStringLiteral("a.wav"));
  QDir().mkpath(At(QStringLiteral("folder")));
  // Opening a pipe that nobody writes to would block, and /dev/zero never ends, so both have to be
  // turned down by their file type.
  ASSERT_EQ(::mkfifo(QFile::encodeName(At(QStringLiteral("pipe"))).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), At(QStringLiteral("zero.wav"))));
  ASSERT_TRUE(QFile::link(wav, At(QStringLiteral("link.wav"))));
  ASSERT_TRUE(QFile::link(At(QStringLiteral("missing.wav")), At(QStringLiteral("dangling.wav"))));
  struct Case {
    QString target;
    bool plays;
  } cases[] = {
      {wav, true},
      {At(QStringLiteral("link.wav")), true},
      {At(QStringLiteral("folder")), true},  // the engine lists it and the program then stops
      {QStringLiteral("file://") + wav, true},
      {At(QStringLiteral("missing.wav")), false},
      {At(QStringLiteral("dangling.wav")), false},
      {At(QStringLiteral("pipe")), false},
      {QStringLiteral("file://") + At(QStringLiteral("pipe")), false},
      {At(QStringLiteral("zero.wav")), false},
      {QStringLiteral("/dev/zero"), false},
      {QStringLiteral("/dev/stdin"), false},
      {QStringLiteral("/proc/self/fd/0"), false},
      {QStringLiteral("file:///dev/stdin"), false},
      {QStringLiteral("/dev/sr0"), false},  // a device is reached only as a CD track
  };
  for (const auto& c : cases) {
    const EngineLoad load = Load(c.target);
    EXPECT_EQ(load.kind, c.plays ? Kind::LocalFile : Kind::Refused) << c.target.toStdString();
    if (!c.plays) {
      EXPECT_TRUE(load.url.isEmpty()) << c.target.toStdString();
    }
  }
}

TEST_F(EngineTargetFiles, AFileUrlThatDecodesToAControlCharacterIsRefusedNotCut) {
  File(QStringLiteral("s1.wav"));
  // Both names exist, so a refusal cannot come from a missing file. If the decoded name were cut
  // at its NUL, "s1.wav%00.txt" would play s1.wav; %01 leads to the second file and is refused all
  // the same. %C2%85 is U+0085, a control character outside ASCII.
  File(QStringLiteral("s1.wav\x01"));
  for (const char* encoded : {"%00", "%00.txt", "%0A", "%0d", "%01", "%1F", "%7F", "%C2%85"}) {
    const QString target =
        QStringLiteral("file://") + At(QStringLiteral("s1.wav")) + QString::fromLatin1(encoded);
    const EngineLoad load = Load(target);
    EXPECT_EQ(load.kind, Kind::Refused) << encoded << " -> " << load.url.toStdString();
  }
  // The same name as a plain path is a file name like any other.
  EXPECT_EQ(Load(At(QStringLiteral("s1.wav\x01"))).kind, Kind::LocalFile);
}

TEST_F(EngineTargetFiles, ANameStartingWithAColonIsAPlainFileNameNeverAQtResource) {
  File(QStringLiteral(":av:/lavfi:sine"));
  File(QStringLiteral(":x.wav"));
  EXPECT_EQ(Load(QStringLiteral(":av://lavfi:sine")).url, At(QStringLiteral(":av:/lavfi:sine")));
  EXPECT_EQ(Load(QStringLiteral(":x.wav")).url, At(QStringLiteral(":x.wav")));
  // A resource the program carries is no file of the working folder.
  ASSERT_TRUE(QFile::exists(QStringLiteral(":/fixture/resource.txt")));
  EXPECT_EQ(Load(QStringLiteral(":/fixture/resource.txt")).kind, Kind::Refused);
}

TEST(EngineTarget, HttpAndHttpsPlayAsStreams) {
  struct Case {
    // The scheme is put in lower case and the rest kept: Live.MP3 keeps its capitals, and the
    // space and the ü are not percent-encoded here.
    const char* target;
    const char* url;
  } cases[] = {
      {"http://radio.example/live.mp3", "http://radio.example/live.mp3"},
      {"https://radio.example/a b?x=1", "https://radio.example/a b?x=1"},
      {"https://radio.example/\xc3\xbc", "https://radio.example/\xc3\xbc"},
      {"HTTP://radio.example/Live.MP3", "http://radio.example/Live.MP3"},
  };
  for (const auto& c : cases) {
    const EngineLoad load = EngineLoadFor(QString::fromUtf8(c.target), kFolder, kDrive);
    EXPECT_EQ(load.kind, Kind::Stream) << c.target;
    EXPECT_EQ(load.url, QString::fromUtf8(c.url));
    EXPECT_TRUE(load.options.isEmpty());
  }
  // A line break would end the request line early; a URL holds no control character.
  for (const char* target :
       {"http://radio.example/a\r\nHost: x", "https://radio.example/\x01", "http://r/\x7f"})
    EXPECT_EQ(EngineLoadFor(QString::fromUtf8(target), kFolder, kDrive).kind, Kind::Refused)
        << target;
}

TEST(EngineTarget, CdTracksPlayFromTheirChapterToTheNext) {
  struct Case {
    const char* target;
    // Track n runs from chapter n to chapter n+1, without the leading zero: 05 gives
    // start=#5,end=#6. Track 99 ends at #100, although a target's track number has at most two
    // digits.
    const char* options;
  } cases[] = {
      {"wmpcd://0/05", "cdrom-device=/dev/sr0,start=#5,end=#6"},
      {"wmpcd://0/01", "cdrom-device=/dev/sr0,start=#1,end=#2"},
      {"wmpcd://0/7", "cdrom-device=/dev/sr0,start=#7,end=#8"},
      {"wmpcd://0/99", "cdrom-device=/dev/sr0,start=#99,end=#100"},
  };
  for (const auto& c : cases) {
    const EngineLoad load = EngineLoadFor(QString::fromUtf8(c.target), kFolder, kDrive);
    EXPECT_EQ(load.kind, Kind::CdTrack) << c.target;
    EXPECT_EQ(load.url, QStringLiteral("cdda://"));
    EXPECT_EQ(load.options, QString::fromUtf8(c.options));
  }
  EXPECT_EQ(
      EngineLoadFor(QStringLiteral("wmpcd://0/02"), kFolder, QStringLiteral("/dev/sr1")).options,
      QStringLiteral("cdrom-device=/dev/sr1,start=#2,end=#3"));
}

TEST(EngineTarget, EveryOtherSchemeAndMalformedCdTrackIsRefused) {
  // Beside foreign protocols there are file URLs with another host, a query or a fragment, and CD
  // targets with track 00, three digits, a first number other than 0 or a trailing part. A drive
  // is passed with all of them, so a missing one is not the reason.
  const char* targets[] = {
      "",
      "av://lavfi:sine",
      "AV://lavfi:sine",
      "lavf://x",
      "fd://0",
      "fdclose://3",
      "edl://a.mp3,0,1;b.mp3",
      "archive:///x.zip|a.mp3",
      "memory://abc",
      "slice://1-2@/x.mp3",
      "mf:///pics/*.jpg",
      "ytdl://x",
      "cdda://",
      "dvd://1",
      "bd://",
      "smb://host/share/a.mp3",
      "ftp://host/a.mp3",
      "rtsp://host/x",
      "concat://a|b",
      "data://x",
      "null://",
      "hex://00",
      "appending:///x",
      "avdevice://x",
      "ffmpeg://x",
      "file://otherhost/music/a.mp3",
      "file:///music/a.mp3?x",
      "file:///music/a.mp3#1",
      "wmpcd://0/00",
      "wmpcd://0/ab",
      "wmpcd://0/",
      "wmpcd://0/123",
      "wmpcd://1/05",
      "wmpcd://0/05/x",
      "qvmidi:///music/a.mid",  // the program's own protocols are reached only through local files
  };
  for (const char* target : targets) {
    const EngineLoad load = EngineLoadFor(QString::fromUtf8(target), kFolder, kDrive);
    EXPECT_EQ(load.kind, Kind::Refused) << target << " -> " << KindName(load.kind);
    EXPECT_TRUE(load.url.isEmpty()) << target;
  }
  EXPECT_EQ(EngineLoadFor(QStringLiteral("wmpcd://0/05"), kFolder, QString()).kind,
            Kind::Refused);  // no optical drive
  // The name has a NUL in the middle; as a C string it would end at a.mp3 and mean another file.
  EXPECT_EQ(EngineLoadFor(QStringLiteral("/music/a.mp3") + QChar(u'\0') + QStringLiteral("x"),
                          kFolder, kDrive)
                .kind,
            Kind::Refused);
  // The options are a list parted by commas, so a comma in the drive's name would add a second
  // option, here vo=x11.
  EXPECT_EQ(
      EngineLoadFor(QStringLiteral("wmpcd://0/05"), kFolder, QStringLiteral("/dev/x,vo=x11")).kind,
      Kind::Refused);
}

TEST(EngineTarget, SchemeOfATarget) {
  struct Case {
    const char* target;
    const char* scheme;
  } cases[] = {
      {"http://x", "http"},
      {"WMPCD://0/01", "wmpcd"},
      {"a+b.c-d://x", "a+b.c-d"},
      {"/a/b://c", ""},
      {"c:\\x", ""},
      {"file:/x", ""},
      {"", ""},
      {"://x", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TargetScheme(QString::fromUtf8(c.target)), QString::fromUtf8(c.scheme)) << c.target;
}
