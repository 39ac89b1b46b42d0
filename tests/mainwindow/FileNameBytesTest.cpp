// Names that are no UTF-8 (archives made on other systems hold them) through every way a file
// reaches the engine: the real engine must open exactly those bytes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/FileNames.h"
#include "platform/FileUrl.h"
#include "platform/Widgets.h"
#include "playback/MpvEngine.h"
#include "playlist/PlaylistFile.h"
#include "support/DropEvents.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
class FileNameBytesTest : public testing::TestWithParam<QByteArray> {
 protected:
  void SetUp() override {
    WriteFileBytes(QDir(TestHome()).filePath(QStringLiteral("save.vqx")), {});
    WriteWav(media.filePath(QStringLiteral("a_plain.wav")),
             1.0);  // listed first: not what is to play
    path = FileNameText(WriteWavNamed(media.path(), GetParam(), 1.0));
    name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    ASSERT_TRUE(engine.isReady());
    form = LoadedMainWindow(state, engine);
    ASSERT_TRUE(form->Dir1->SetPath(media.path()));
  }
  void TearDown() override {
    form.reset();
    ProcessEventsFor(0);
  }

  // The engine plays the file, and libmpv's own name of it is those bytes.
  void ExpectPlaysExactly() {
    ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, 10000))
        << "state " << engine.playState();
    EXPECT_EQ(FileNameBytes(engine.mpvPath()).toHex(), FileNameBytes(path).toHex());
  }

  int Row(const QString& listed) const {
    for (int i = 0; i < form->File1->ListCount(); ++i)
      if (form->File1->List(i) == listed) return i;
    return -1;
  }

  QTemporaryDir media;
  QString path;
  QString name;
  MpvEngine engine;
  Module1 state;  // the program would own it
  std::unique_ptr<Form1> form;
};

TEST_P(FileNameBytesTest, TheBrowserListsAndPlaysIt) {
  const int row = Row(name);
  ASSERT_GE(row, 0) << "not listed";
  form->File1->SetListIndex(row);
  form->File1_DblClick();
  ExpectPlaysExactly();
}

TEST_P(FileNameBytesTest, TheCommandLinePlaysItByPathAndByFileUrl) {
  for (const QString& given : {path, FileUrlFor(path), name}) {
    SCOPED_TRACE(PrintableFileName(given).toStdString());
    engine.stop();
    ASSERT_TRUE(form->OpenCommandLine({given}, media.path()));
    ExpectPlaysExactly();
  }
}

TEST_P(FileNameBytesTest, ADropFromAFileManagerPlaysIt) {
  // A file manager sends the name's bytes percent-encoded.
  ASSERT_TRUE(DropUrls(form->Widget(), {QUrl(FileUrlFor(path))}));
  ExpectPlaysExactly();
}

TEST_P(FileNameBytesTest, APlaylistSavedAndLoadedPlaysIt) {
  SetValue(form->Check2, 1);
  const int row = Row(name);
  ASSERT_GE(row, 0);
  form->File1->SetListIndex(row);
  form->File1_DblClick();  // with the playlist on: adds it
  ASSERT_EQ(state.playlist.PlaylistCount, 1);
  const QString list = QDir(media.path()).filePath(QStringLiteral("list.m3u"));
  ASSERT_TRUE(WritePlaylistFile(list, state.playlist));
  form->Command7_Click();  // clear playlist
  ASSERT_EQ(state.playlist.PlaylistCount, 0);
  ASSERT_TRUE(form->LoadPlaylistFile(list));
  ASSERT_EQ(state.playlist.PlaylistCount, 1);
  EXPECT_EQ(form->List1->item(0)->text(), name);
  form->List1->SetListIndex(0);
  form->List1_DblClick();
  ExpectPlaysExactly();
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameBytesTest,
                         testing::Values(QByteArray("latin1\xe9.wav"),
                                         QByteArray("bad\xff\xfe.wav"),
                                         QByteArray(":colon \x80.wav")),
                         [](const testing::TestParamInfo<QByteArray>& param) {
                           return std::string{"name"} + std::to_string(param.index);
                         });
}  // namespace
