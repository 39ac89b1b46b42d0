#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "platform/SingleInstance.h"
#include "support/TestSupport.h"

namespace {
// Each test in a runtime folder of its own. A later start runs on a thread: it blocks until the
// running copy, served by this thread's event loop, answers.
class SingleInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = qgetenv("XDG_RUNTIME_DIR");
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }

  SingleInstance::Claim LaterStart(const QStringList& names, const QString& folder) {
    SingleInstance::Claim claim = SingleInstance::Claim::Alone;
    std::unique_ptr<QThread> later(QThread::create([&] {
      SingleInstance other(kName);
      claim = other.ClaimOrHandOver(names, folder, 5000);
    }));
    later->start();
    EXPECT_TRUE(WaitUntil([&] { return later->isFinished(); }, 10000));
    later->wait();
    return claim;
  }

  static inline const QString kName = QStringLiteral("quarveline-test");
  QTemporaryDir runtime;
  QByteArray saved;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsNamesAndFolderToTheRunningCopy) {
  SingleInstance first(kName);
  ASSERT_EQ(first.ClaimOrHandOver({}, QStringLiteral("/first")), SingleInstance::Claim::First);
  EXPECT_EQ(first.SocketPath(), QDir(runtime.path()).filePath(kName));
  QList<std::pair<QStringList, QString>> received;
  QObject::connect(&first, &SingleInstance::Received,
                   [&](const QStringList& names, const QString& folder) {
                     received.append({names, folder});
                   });

  EXPECT_EQ(LaterStart({QStringLiteral("a b.mp3"), QStringLiteral("/m/c.pla")},
                       QStringLiteral("/work dir")),
            SingleInstance::Claim::HandedOver);
  EXPECT_EQ(LaterStart({}, QStringLiteral("/elsewhere")), SingleInstance::Claim::HandedOver);
  ASSERT_EQ(received.size(), 2);
  EXPECT_EQ(received[0].first,
            (QStringList{QStringLiteral("a b.mp3"), QStringLiteral("/m/c.pla")}));
  EXPECT_EQ(received[0].second, QStringLiteral("/work dir"));
  EXPECT_EQ(received[1].first, QStringList{});
}

TEST_F(SingleInstanceTest, SomethingElseOnTheSocketIsDroppedUnanswered) {
  SingleInstance first(kName);
  ASSERT_EQ(first.ClaimOrHandOver({}, QString()), SingleInstance::Claim::First);
  int received = 0;
  QObject::connect(&first, &SingleInstance::Received, [&] { ++received; });
  QLocalSocket stranger;
  stranger.connectToServer(first.SocketPath());
  ASSERT_TRUE(stranger.waitForConnected(2000));
  stranger.write(QByteArray(64, 'x'));
  stranger.flush();
  EXPECT_TRUE(WaitUntil([&] { return stranger.state() == QLocalSocket::UnconnectedState; }, 5000));
  EXPECT_EQ(stranger.bytesAvailable(), 0);
  EXPECT_EQ(received, 0);
}

// A socket file nobody listens on (a crashed copy's), and a copy that stopped listening because it
// is ending: either way the next start becomes the running copy.
TEST_F(SingleInstanceTest, NobodyListeningMakesTheNextStartTheRunningCopy) {
  {
    SingleInstance ending(kName);
    ASSERT_EQ(ending.ClaimOrHandOver({}, QString()), SingleInstance::Claim::First);
    ending.StopListening();
    EXPECT_FALSE(QFile::exists(ending.SocketPath()));
    EXPECT_EQ(LaterStart({QStringLiteral("x.mp3")}, QStringLiteral("/")),
              SingleInstance::Claim::First);
  }
  WriteFileBytes(QDir(runtime.path()).filePath(kName), "left behind");
  SingleInstance next(kName);
  EXPECT_EQ(next.ClaimOrHandOver({}, QString()), SingleInstance::Claim::First);
}
// A runtime folder that cannot hold the socket (its path leaves no room for the socket's name):
// the copies meet in the program folder instead, which all copies on one settings file share, so
// the later start still hands over.
TEST_F(SingleInstanceTest, WithoutAUsableRuntimeFolderTheCopiesMeetInTheProgramFolder) {
  QString deep = runtime.path();
  while (deep.size() < 120) deep += QStringLiteral("/deeper-than-a-socket-name");
  ASSERT_TRUE(QDir().mkpath(deep));
  QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
  SingleInstance first(kName);
  ASSERT_EQ(first.ClaimOrHandOver({}, QStringLiteral("/first")), SingleInstance::Claim::First);
  EXPECT_EQ(first.SocketPath(), QDir(TestHome()).filePath(kName));
  QStringList received;
  QObject::connect(&first, &SingleInstance::Received,
                   [&](const QStringList& names, const QString&) { received += names; });
  EXPECT_EQ(LaterStart({QStringLiteral("b.mp3")}, QStringLiteral("/later")),
            SingleInstance::Claim::HandedOver);
  EXPECT_TRUE(WaitUntil([&] { return !received.isEmpty(); }, 5000));
  EXPECT_EQ(received, QStringList{QStringLiteral("b.mp3")});
}
}  // namespace
