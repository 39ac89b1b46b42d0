/*
 * Checks which entries MetafileEntriesFor returns for ASX playlists on disk, and what it logs
 * while it reads them. The fixture fills the test's folder with small media files. The
 * table-driven tests write each case's playlist as list.wmx beside them, call the function, and
 * compare either the entries, flattened to one line of text by Shown, or the recorded messages.
 * The cases of a table share that folder and the name list.wmx, so a case must not depend on, or
 * leave behind, files that change what another one finds.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <fcntl.h>
#include <map>
#include <unistd.h>

#include "platform/FileNames.h"
#include "playback/MetafileTarget.h"
#include "support/LogRecorder.h"
#include "support/TestSupport.h"

namespace {
// An empty name gives the folder with its closing slash, which the log test uses as a prefix.
QString Home(const QString& name) { return TestHome() + QLatin1Char('/') + name; }

// Writes a file whose name may hold bytes that are no UTF-8.
void WriteRaw(const QString& path, const QByteArray& bytes) {
  // O_TRUNC matters because list.wmx is written again for each case: without it, a shorter
  // playlist would keep the tail of the longer one before it. The name goes through FileNameBytes
  // so that a byte such as E9 alone reaches the file system unchanged.
  const int fd = ::open(FileNameBytes(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A failed ASSERT returns from this helper only, so the calling test records the failure and
  // runs on.
  ASSERT_GE(fd, 0) << PrintableFileName(path).toStdString();
  ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
  ::close(fd);
}

// What the entries play in a line: entries apart by spaces, alternatives by "|", the test's
// folder as "~".
std::string Shown(const std::vector<MetafileEntry>& entries) {
  QStringList shown;
  for (const MetafileEntry& entry : entries) {
    QStringList alternatives;
    for (const EngineLoad& load : entry.alternatives) {
      // Bytes that are no UTF-8 have to become readable text here, which is why the table expects
      // the file with the lone E9 byte as a written-out \xe9.
      QString url = PrintableFileName(load.url);
      // The slash is part of the comparison so that a sibling folder whose name merely begins like
      // the test's folder is not shortened. It is left in the result, as mid() skips the folder
      // alone.
      if (url.startsWith(TestHome() + QLatin1Char('/')))
        url = QLatin1Char('~') + url.mid(TestHome().size());
      alternatives.append(url);
    }
    shown.append(alternatives.join(QLatin1Char('|')));
  }
  return shown.join(QLatin1Char(' ')).toStdString();
}

// The body is inserted as raw bytes, with no escaping and no encoding declaration. The cases with
// a bare & or Windows-1252 bytes rely on that.
QByteArray Asx(const QByteArray& body) { return "<asx version=\"3.0\">" + body + "</asx>"; }

// Writes the mark FF FE, then each code unit low byte first: é, U+00E9, becomes E9 00. Characters
// outside the basic plane need no special care, since a QString already holds them as two code
// units.
QByteArray Utf16LittleEndian(const QString& text) {
  QByteArray bytes("\xFF\xFE");
  for (const QChar c : text) {
    bytes += static_cast<char>(c.unicode() & 0xFF);
    bytes += static_cast<char>(c.unicode() >> 8);
  }
  return bytes;
}

// Makes the files that the playlists name. The names missing.wav and gone.wav must stay unused
// here, as cases need refs to files that do not exist.
class MetafileTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folders come first because files are then written into them. A failed ASSERT in SetUp
    // keeps the test body from running.
    for (const char* folder : {"sub", "music", "deep"})
      ASSERT_TRUE(QDir(TestHome()).mkpath(QString::fromLatin1(folder)));
    for (const char* name : {"a.wav", "b.wav", "c.wav", "my song.wav", "sub/inner.wav",
                             "music/x.wav", "caf\xC3\xA9.wav", "back\\slash.wav"})
      WriteWav(Home(QString::fromUtf8(name)), 0.1);
    // One file for each level of the nesting case: list.wmx names l0, n1 names l1, and so on to l5
    // in n5, so the output shows how deep the reading went. Each level puts its entryref before
    // its own entry, so the deepest file plays first, and l5 is absent because n5 is one level too
    // deep.
    for (int i = 0; i < 6; ++i) WriteWav(Home(QStringLiteral("deep/l%1.wav").arg(i)), 0.1);
    // A name made on another system: Latin-1 bytes, no UTF-8.
    WriteRaw(Home(FileNameText("latin\xE9.wav")), QByteArray(64, '\0'));
  }
};
}  // namespace

TEST_F(MetafileTargetTest, EachConstructPlaysWhatItNames) {
  const QString home = TestHome();
  // Raw bytes of the folder's path, to be spliced into playlists that need an absolute path or a
  // file URL.
  const QByteArray homeBytes = FileNameBytes(home);
  const struct {
    const char* name;
    std::map<QString, QByteArray> files;  // besides list.wmx
    // Always written as list.wmx in the test's folder, so relative refs without a base start
    // there, and a ref to list.wmx closes a loop.
    QByteArray list;
    // The expected line in the form Shown gives. In the loop case, list.wmx drops its ref to
    // itself and falls back to a.wav; loop.asx then drops its entryref to list.wmx, plays b.wav,
    // drops its ref to itself and falls back to c.wav, giving "~/a.wav ~/b.wav ~/c.wav".
    const char* plays;
  } cases[] = {
      {"several entries play in order",
       {},
       Asx("<entry><ref href=\"a.wav\"/></entry><entry><ref href=\"b.wav\"/></entry>"
           "<entry><ref href=\"c.wav\"/></entry>"),
       "~/a.wav ~/b.wav ~/c.wav"},
      {"alternatives in order, those the gate refuses left out",
       {},
       Asx("<entry><ref href=\"missing.wav\"/><ref href=\"mms://h/x\"/><ref href=\"av://lavfi:sine\"/>"
           "<ref href=\"https://h/live.wmv\"/><ref href=\"a.wav\"/></entry>"),
       "https://h/live.wmv|~/a.wav"},
      {"folders and devices are no entries",
       {},
       Asx("<entry><ref href=\"sub\"/><ref href=\"/dev/zero\"/><ref href=\"file:///dev/null\"/></entry>"
           "<entry><ref href=\"b.wav\"/></entry>"),
       "~/b.wav"},
      {"a relative base, and an entry's own base before the document's",
       {},
       Asx("<base href=\"music/\"/><entry><ref href=\"x.wav\"/></entry>"
           "<entry><base href=\"sub\"/><ref href=\"inner.wav\"/></entry>"),
       "~/music/x.wav ~/sub/inner.wav"},
      {"a base that names a file: its folder",
       {},
       Asx("<base href=\"" + homeBytes + "/music/list.asx\"/><entry><ref href=\"x.wav\"/></entry>"),
       "~/music/x.wav"},
      {"a file URL as base; an absolute ref needs none",
       {},
       Asx("<base href=\"file://" + homeBytes +
           "/music/\"/><entry><ref href=\"x.wav\"/></entry>"
           "<entry><ref href=\"" +
           homeBytes + "/a.wav\"/></entry>"),
       "~/music/x.wav ~/a.wav"},
      {"a stream base makes relative refs streams",
       {},
       Asx("<base href=\"http://h/dir/list.asx\"/><entry><ref href=\"x y.wmv\"/></entry>"
           "<entry><ref href=\"sub\\z.wmv\"/></entry><entry><ref href=\"/top.wmv\"/></entry>"),
       "http://h/dir/x%20y.wmv http://h/dir/sub/z.wmv http://h/top.wmv"},
      {"a base of a refused protocol",
       {},
       Asx("<base href=\"mms://h/\"/><entry><ref href=\"a.wav\"/></entry>"
           "<entry><ref href=\"https://h/b.wmv\"/></entry>"),
       "https://h/b.wmv"},
      {"entryrefs play their entries in their place, relative to their own folder",
       {{QStringLiteral("sub/inner.asx"),
         Asx("<entry><ref href=\"inner.wav\"/></entry><entry><ref href=\"../b.wav\"/></entry>")}},
       Asx("<entry><ref href=\"a.wav\"/></entry><entryref href=\"sub/inner.asx\"/>"
           "<entry><ref href=\"c.wav\"/></entry>"),
       "~/a.wav ~/sub/inner.wav ~/b.wav ~/c.wav"},
      {"a ref to a metafile plays its entries in the entry's place",
       {{QStringLiteral("sub/two.wvx"),
         Asx("<entry><ref href=\"inner.wav\"/></entry><entry><ref href=\"../c.wav\"/></entry>")}},
       Asx("<entry><ref href=\"missing.wav\"/><ref href=\"sub/two.wvx\"/><ref href=\"a.wav\"/></entry>"
           "<entry><ref href=\"b.wav\"/></entry>"),
       "~/sub/inner.wav ~/c.wav ~/b.wav"},
      {"a ref to a metafile behind a stream falls back to it",
       {{QStringLiteral("sub/two.wvx"), Asx("<entry><ref href=\"inner.wav\"/></entry>")}},
       Asx("<entry><ref href=\"https://h/x.wmv\"/><ref href=\"sub/two.wvx\"/></entry>"),
       "https://h/x.wmv|~/sub/inner.wav"},
      {"loops are cut where they close; the rest plays",
       {{QStringLiteral("loop.asx"),
         Asx("<entryref href=\"list.wmx\"/><entry><ref href=\"b.wav\"/></entry>"
             "<entry><ref href=\"loop.asx\"/><ref href=\"c.wav\"/></entry>")}},
       Asx("<entry><ref href=\"list.wmx\"/><ref href=\"a.wav\"/></entry><entryref href=\"loop.asx\"/>"),
       "~/a.wav ~/b.wav ~/c.wav"},
      {"four metafiles deep are followed, a fifth is not",
       {{QStringLiteral("deep/n1.asx"),
         Asx("<entryref href=\"n2.asx\"/><entry><ref href=\"l1.wav\"/></entry>")},
        {QStringLiteral("deep/n2.asx"),
         Asx("<entryref href=\"n3.asx\"/><entry><ref href=\"l2.wav\"/></entry>")},
        {QStringLiteral("deep/n3.asx"),
         Asx("<entryref href=\"n4.asx\"/><entry><ref href=\"l3.wav\"/></entry>")},
        {QStringLiteral("deep/n4.asx"),
         Asx("<entryref href=\"n5.asx\"/><entry><ref href=\"l4.wav\"/></entry>")},
        {QStringLiteral("deep/n5.asx"), Asx("<entry><ref href=\"l5.wav\"/></entry>")}},
       Asx("<entryref href=\"deep/n1.asx\"/><entry><ref href=\"deep/l0.wav\"/></entry>"),
       "~/deep/l4.wav ~/deep/l3.wav ~/deep/l2.wav ~/deep/l1.wav ~/deep/l0.wav"},
      {"an entryref to something that is no metafile",
       {},
       Asx("<entryref href=\"a.wav\"/><entryref href=\"http://h/x.asx\"/><entry><ref href=\"b.wav\"/></entry>"),
       "~/b.wav"},
      {"percent-encoded refs, bytes that are no UTF-8 kept",
       {},
       Asx("<entry><ref href=\"my%20song.wav\"/></entry><entry><ref href=\"latin%E9.wav\"/></entry>"
           "<entry><ref href=\"caf%C3%A9.wav\"/></entry><entry><ref href=\"file://" +
           homeBytes +
           "/my%20song.wav\"/></entry><entry><ref href=\"a%00.wav\"/><ref href=\"a%2Ewav\"/></entry>"),
       "~/my song.wav ~/latin\\xe9.wav ~/caf\xC3\xA9.wav ~/my song.wav ~/a.wav"},
      {"backslashes: as written first, then as slashes",
       {},
       Asx("<entry><ref href=\"sub\\inner.wav\"/></entry><entry><ref href=\"back\\slash.wav\"/></entry>"
           "<entry><ref href=\"sub%5Cinner.wav\"/></entry>"),
       "~/sub/inner.wav ~/back\\slash.wav ~/sub/inner.wav"},
      {"a bare & in a ref, a title and a comment",
       {},
       Asx("<title>Rock & Roll</title><!-- & --><entry><ref href=\"https://h/?a=1&b=2\"/>"
           "<ref href=\"a.wav\"/></entry>"),
       "https://h/?a=1&b=2|~/a.wav"},
      {"Windows-1252 without a declaration",
       {},
       Asx("<entry><title>\x93"
           "Caf\xE9\x94</title><ref href=\"caf\xE9.wav\"/></entry>"),
       "~/caf\xC3\xA9.wav"},
      {"UTF-16 with a byte-order mark",
       {},
       Utf16LittleEndian(QString::fromUtf8(Asx(
           "<entry><ref href=\"caf\xC3\xA9.wav\"/></entry><entry><ref href=\"b.wav\"/></entry>"))),
       "~/caf\xC3\xA9.wav ~/b.wav"},
      {"upper-case tags",
       {},
       "<ASX><ENTRY><REF HREF=\"A.wav\"/><Ref Href=\"a.wav\"/></Entry></ASX>",
       "~/a.wav"},
      {"nothing playable", {}, Asx("<entry><ref href=\"missing.wav\"/></entry><entry/>"), ""},
      {"no ASX at all", {}, "<asx><entry><ref href=\"a.wav\">", ""},
  };
  // The nested metafiles must exist before the call, since it reads them while it follows the
  // refs.
  for (const auto& c : cases) {
    for (const auto& [name, bytes] : c.files) WriteRaw(Home(name), bytes);
    WriteRaw(Home(QStringLiteral("list.wmx")), c.list);
    EXPECT_EQ(Shown(MetafileEntriesFor(Home(QStringLiteral("list.wmx")))), c.plays) << c.name;
    // Removes the nested metafiles so that a later case cannot pick them up. The playlist itself
    // stays, as the next case overwrites it.
    for (const auto& file : c.files) QFile::remove(Home(file.first));
  }
}

// Each message is matched by a fragment that holds its reason, so rewording a reason in the log
// means changing this table too. Entries are counted from 1 in the messages.
TEST_F(MetafileTargetTest, WhatIsRefusedOrUnplayableIsLoggedWithItsReason) {
  const struct {
    const char* name;
    QByteArray list;
    // In the case with nothing to play, the order runs from the part to the whole: the refused
    // ref, then its entry without a playable ref, then the empty second entry, and last the whole
    // list.
    QStringList logged;  // each a part of one message, in order
  } cases[] = {
      {"a refused protocol and a missing file",
       Asx("<entry><ref href=\"mms://h/x\"/><ref href=\"gone.wav\"/><ref href=\"a.wav\"/></entry>"),
       {QStringLiteral("entry 1: ref \"mms://h/x\" refused: the protocol"),
        QStringLiteral("entry 1: ref \"gone.wav\" refused: no such file")}},
      {"an entry with nothing to play, then none left",
       Asx("<entry><ref href=\"/dev/zero\"/></entry><entry/>"),
       {QStringLiteral("entry 1: ref \"/dev/zero\" refused: not a regular file"),
        QStringLiteral("entry 1: no ref that can play"), QStringLiteral("entry 2: no ref"),
        QStringLiteral("no entry that can play")}},
      {"a loop",
       Asx("<entryref href=\"list.wmx\"/><entry><ref href=\"a.wav\"/></entry>"),
       {QStringLiteral("list.wmx: not followed: a loop")}},
      {"a document type",
       "<!DOCTYPE asx><asx/>",
       {QStringLiteral("list.wmx: refused: a document type declaration")}},
      {"a relative ref against a base that plays nothing",
       Asx("<base href=\"mms://h/\"/><entry><ref href=\"a.wav\"/></entry>"),
       {QStringLiteral("relative to the base \"mms://h/\", which plays nothing")}},
  };
  for (const auto& c : cases) {
    WriteRaw(Home(QStringLiteral("list.wmx")), c.list);
    // Has to exist before the call whose messages it collects; a new one for each case keeps the
    // messages of earlier cases out.
    LogRecorder log("quarveline.metafile");
    // The entries are dropped on purpose, as only the messages count here.
    MetafileEntriesFor(Home(QStringLiteral("list.wmx")));
    EXPECT_TRUE(log.saidInOrder(c.logged)) << c.name << ": not said in this order:\n"
                                           << log.messages().join(QLatin1Char('\n')).toStdString();
    // Checks all messages, also those no fragment asks for: each must begin with a full path
    // inside the test's folder, so that a reader of the log can tell which file it is about.
    for (const QString& message : log.messages())
      EXPECT_TRUE(message.startsWith(Home(QString()))) << c.name << ": " << message.toStdString();
  }
}

TEST_F(MetafileTargetTest, FilesThatAreNoMetafilesPlayNothing) {
  // No test makes missing.wmx, so this covers a path with nothing behind it.
  EXPECT_TRUE(MetafileEntriesFor(Home(QStringLiteral("missing.wmx"))).empty());
  for (const SpecialFileCase& c : kSpecialFiles) {
    // The name ends like a metafile's, so the ending alone gives no reason to turn the file down;
    // what lies at the path has to decide. Each round uses the same path again.
    const QString special = Home(QStringLiteral("special.asx"));
    MakeSpecialFile(c.kind, special);
    EXPECT_TRUE(MetafileEntriesFor(special).empty()) << c.name;
  }
}
