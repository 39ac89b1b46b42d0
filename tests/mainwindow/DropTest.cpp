// Files and folders dragged from a file manager onto the main window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/Module1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "playlist/Playlist.h"
#include "support/DropEvents.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
const QString kFull = QStringLiteral("Maximun files possible is 50");

class DropTest : public Form1Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(media.isValid());
    ASSERT_TRUE(other.isValid());
    LoadForm();
  }

  // An empty file; the fake engine plays nothing.
  QString Touch(const QTemporaryDir& dir, const QString& name) {
    const QString path = QDir(dir.path()).absoluteFilePath(name);
    WriteFileBytes(path, QByteArray());
    return path;
  }

  QStringList Items() const {
    QStringList texts;
    for (int i = 0; i < form->List1->count(); ++i) texts.append(form->List1->item(i)->text());
    return texts;
  }

  QTemporaryDir media;
  QTemporaryDir other;  // where the browser is not
};

TEST_F(DropTest, PlaylistOffTheFirstMediaFilePlaysAndTheBrowserFollowsIt) {
  ASSERT_TRUE(form->Dir1->SetPath(other.path()));
  Touch(media, QStringLiteral("a.wav"));
  const QStringList dropped = {Touch(media, QStringLiteral("notes.txt")),
                               Touch(media, QStringLiteral("SONG.MP3")),
                               Touch(media, QStringLiteral("b.wav"))};
  ASSERT_TRUE(DropFiles(form->Widget(), dropped));
  ASSERT_TRUE(WaitUntil([&] { return !engine.urlsSet.isEmpty(); }, 5000));

  // As a double click on it in the browser: the text file is passed over.
  EXPECT_EQ(engine.urlsSet, QStringList{dropped[1]});
  EXPECT_EQ(form->Dir1->Path(), QDir(media.path()).absolutePath());
  EXPECT_EQ(form->File1->FileName(), QStringLiteral("SONG.MP3"));
  EXPECT_EQ(form->Label3->text(), QStringLiteral("SONG.MP3"));
  EXPECT_EQ(State().playback.PlaybackStopped, 0);
  EXPECT_EQ(State().playback.PlayerShown, 1);
  EXPECT_TRUE(engine.isEnabled);
  EXPECT_EQ(State().playlist.PlaylistCount, 0);
}

TEST_F(DropTest, PlaylistOnFilesAndFoldersAreAddedInOrderUpToFifty) {
  SetValue(form->Check2, 1);
  Touch(media, QStringLiteral("b.wav"));
  Touch(media, QStringLiteral("A.mpg"));
  Touch(media, QStringLiteral("readme.txt"));
  const QString single = Touch(other, QStringLiteral("z.mp3"));
  ASSERT_TRUE(DropFiles(form->Widget(), {single, media.path()}));
  ASSERT_TRUE(WaitUntil([&] { return State().playlist.PlaylistCount == 3; }, 5000));
  // The folder's media files in the file list's order, after the file dropped before it.
  EXPECT_EQ(Items(), QStringList({QStringLiteral("z.mp3"), QStringLiteral("A.mpg"),
                                  QStringLiteral("b.wav")}));
  EXPECT_EQ(PlaylistPathAt(State().playlist, 1),
            QDir(media.path()).absoluteFilePath(QStringLiteral("A.mpg")));
  EXPECT_TRUE(engine.urlsSet.isEmpty());  // the tick starts them, not the drop
  EXPECT_TRUE(CapturedTexts().isEmpty());

  // 49 more fit; the message comes once and the rest are left out.
  QTemporaryDir many;
  for (int i = 0; i < 52; ++i)
    Touch(many, QStringLiteral("t%1.wav").arg(i, 2, 10, QLatin1Char('0')));
  ASSERT_TRUE(DropFiles(form->Widget(), {many.path()}));
  ASSERT_TRUE(WaitUntil([&] { return !CapturedTexts().isEmpty(); }, 5000));
  EXPECT_EQ(CapturedTexts(), QStringList{kFull});
  EXPECT_EQ(State().playlist.PlaylistCount, 50);
  EXPECT_EQ(form->List1->count(), 50);
  EXPECT_EQ(Items().constLast(), QStringLiteral("t46.wav"));
}

TEST_F(DropTest, APlaylistFileLoadsAndPlaysFromItsFirstEntry) {
  // Something else plays from the browser first.
  engine.state = MediaEngine::Playing;
  const QString m3u = QDir(media.path()).absoluteFilePath(QStringLiteral("list.m3u"));
  WriteFileBytes(m3u, "#EXTM3U\r\n/music/one.mp3\r\n\r\n/music/two.wav\r\n");
  ASSERT_TRUE(DropFiles(form->Widget(), {Touch(media, QStringLiteral("c.wav")), m3u}));
  ASSERT_TRUE(WaitUntil([&] { return State().playlist.PlaylistCount == 2; }, 5000));
  EXPECT_EQ(Items(), QStringList({QStringLiteral("one.mp3"), QStringLiteral("two.wav")}));
  EXPECT_EQ(Value(form->Check2), 1);
  EXPECT_TRUE(form->List1->isEnabled());
  EXPECT_EQ(engine.stopCalls, 1);  // what played gives way
  Tick();
  EXPECT_EQ(engine.url, QStringLiteral("/music/one.mp3"));
  EXPECT_EQ(State().playlist.PlaylistNext, 1);
}

TEST_F(DropTest, NothingPlayableIsIgnored) {
  for (const QStringList& dropped :
       {QStringList{Touch(media, QStringLiteral("notes.txt"))}, QStringList{other.path()},
        QStringList{QDir(media.path()).absoluteFilePath(QStringLiteral("gone.wav"))}}) {
    SCOPED_TRACE(dropped.join(QLatin1Char(' ')).toStdString());
    DropFiles(form->Widget(), dropped);
    ProcessEventsFor(200);
    EXPECT_TRUE(engine.urlsSet.isEmpty());
    EXPECT_EQ(State().playlist.PlaylistCount, 0);
    EXPECT_EQ(State().playback.PlaybackStopped, -1);
  }
  // A drag that holds no local file is not taken at all.
  QMimeData text;
  text.setText(QStringLiteral("hello"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form->Widget(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}
}  // namespace
