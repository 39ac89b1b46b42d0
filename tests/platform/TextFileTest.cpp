/*
 * Checks how text files are read into lines and written back, down to single bytes. ReadTextLines
 * and WriteTextLines are tried on files in TestHome(), SplitTextLines and JoinTextLines on byte
 * arrays in memory, and ReadStoredFile on its size limit and on unusual paths. Two rules run
 * through the cases: a read past its limit gives no value instead of a part of the file, and lines
 * that are joined split into the same lines again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>

#include "platform/TextFile.h"
#include "support/TestSupport.h"

namespace {
// The file is closed when f leaves scope, so the bytes are out of Qt's buffer before the caller
// reads. Each call truncates and refills the same t.txt, so a path from an earlier call then names
// the newer bytes.
QString WriteBytes(const QByteArray& bytes) {
  const QString path = QDir(TestHome()).filePath(QStringLiteral("t.txt"));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}
}  // namespace

TEST(TextFile, EveryLineEndEndsALine) {
  struct Case {
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
      {"a\rb\r", {QStringLiteral("a"), QStringLiteral("b")}},
      {"a\nb\n", {QStringLiteral("a"), QStringLiteral("b")}},
      {"a\r\n\r\nb", {QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")}},
      {"a\n\rb",
       {QStringLiteral("a"), QStringLiteral(""),
        QStringLiteral("b")}},  // LF then a lone CR: two line ends
      {"\r\n", {QStringLiteral("")}},
  };
  // An empty file has no lines, while a lone CR LF is one empty line. A last line needs no end:
  // "a\r\n\r\nb" gives a, an empty line and b.
  for (const auto& c : cases) {
    const auto lines = ReadTextLines(WriteBytes(c.bytes), 1 << 20);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, c.lines) << c.bytes.toStdString();
  }
}

TEST(TextFile, MissingFileCannotBeOpened) {
  EXPECT_FALSE(
      ReadTextLines(QDir(TestHome()).filePath(QStringLiteral("none.txt")), 1 << 20).has_value());
  EXPECT_FALSE(ReadTextLines(QString(), 1 << 20).has_value());
}

TEST(TextFile, WritesCrLfAndRoundTripsNonAscii) {
  const QString path = QDir(TestHome()).filePath(QStringLiteral("w.txt"));
  const QStringList lines = {QStringLiteral("/home/ü ser/Bilder/straße.jpg"), QString(),
                             QStringLiteral(" 1 ")};
  for (bool atomic : {false, true}) {
    ASSERT_TRUE(WriteTextLines(path, lines, atomic));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The empty string becomes a bare CR LF and the spaces around 1 stay. The literal is split
    // after \x9f because the e that follows is a hex digit and would be read into the escape.
    EXPECT_EQ(f.readAll(), QByteArray("/home/\xc3\xbc ser/Bilder/stra\xc3\x9f"
                                      "e.jpg\r\n\r\n 1 \r\n"));
    EXPECT_EQ(ReadTextLines(path, 1 << 20).value(), lines);
  }
}

// Lines that are no valid UTF-8 come back byte for byte from a read and a write; valid ones read as
// their text.
TEST(TextFile, BytesThatAreNoUtf8SurviveAReadAndAWrite) {
  struct Case {
    const char* what;
    QByteArray line;
    QString text;  // what a valid line reads as; empty when only the round trip counts
  };
  const QList<Case> cases = {
      {"Windows-1252 e acute", "/pics/caf\xE9.jpg", {}},
      {"a byte that starts no sequence", "\xFF\xFE\x80", {}},
      {"a sequence cut short", "a\xC3", {}},
      {"a sequence cut by the line end", "\xE2\x82", {}},
      {"an overlong slash", "\xC0\xAF", {}},
      {"an encoded surrogate", "\xED\xA0\x80", {}},
      {"past Unicode", "\xF4\x90\x80\x80", {}},
      {"valid UTF-8 beside bad bytes",
       "Stra\xC3\x9F"
       "e \xE9 \xF0\x9F\x8E\xB5",
       {}},
      {"valid two-byte",
       "Stra\xC3\x9F"
       "e",
       QStringLiteral("Straße")},
      {"valid four-byte", "\xF0\x9F\x8E\xB5", QString::fromUtf8("\xF0\x9F\x8E\xB5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The line stands between two good ones, so a sequence cut short, such as E2 82, runs into the
    // CR; exactly three lines show that the line end was not swallowed with it.
    const QByteArray file = "first\r\n" + c.line + "\r\nlast\r\n";
    const QStringList lines = SplitTextLines(file);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], QStringLiteral("last"));
    if (!c.text.isEmpty()) {
      EXPECT_EQ(lines[1], c.text);
    }
    EXPECT_EQ(JoinTextLines(lines), file);
  }
  // A changed line is written in UTF-8, the bytes of the old program's "é" kept where they stood.
  QStringList lines = SplitTextLines("caf\xE9\r\n");
  lines[0] += QStringLiteral(" – neu");
  EXPECT_EQ(JoinTextLines(lines), QByteArray("caf\xE9 \xE2\x80\x93 neu\r\n"));
}

TEST(TextFile, ASpecialOrOversizedFileIsAFailedReadThatNeitherBlocksNorFillsMemory) {
  const QString path = QDir(TestHome()).filePath(QStringLiteral("special"));
  for (const SpecialFileCase& c : kSpecialFiles) {
    SCOPED_TRACE(c.name);
    MakeSpecialFile(c.kind, path);
    EXPECT_FALSE(ReadStoredFile(path, 1 << 20).has_value());
    EXPECT_FALSE(ReadTextLines(path, 1 << 20).has_value());
  }
}

TEST(TextFile, AFileIsReadUpToItsLimitAndNoFurther) {
  const QString path = WriteBytes(QByteArray(1000, 'x'));
  // The limit is inclusive: 1000 bytes pass at 1000, and at 999 the read fails rather than
  // returning a shortened file.
  EXPECT_EQ(ReadStoredFile(path, 1000).value().size(), 1000);
  EXPECT_FALSE(ReadStoredFile(path, 999).has_value());
  // A link to a regular file is read like the file.
  const QString link = QDir(TestHome()).filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(path, link));
  EXPECT_EQ(ReadStoredFile(link, 1000).value().size(), 1000);
  // This comes last because WriteBytes empties the t.txt that the link points to. An empty file
  // fits a limit of zero and gives an empty value, not a failed read.
  EXPECT_EQ(ReadStoredFile(WriteBytes(""), 0).value(), QByteArray());
}

TEST(TextFile, ANameStartingWithAColonIsAFileNotAQtResource) {
  ASSERT_TRUE(QFile::exists(QStringLiteral(":/fixture/resource.txt")));
  EXPECT_FALSE(ReadStoredFile(QStringLiteral(":/fixture/resource.txt"), 1 << 20).has_value());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(TestHome()));
  QFile plain;  // QFile would take ":x" for a resource too; open the file by descriptor
  const int fd = ::open(":x", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(plain.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
  plain.write("y");
  plain.close();
  EXPECT_EQ(ReadStoredFile(QStringLiteral(":x"), 10).value(), QByteArray("y"));
  QDir::setCurrent(previous);
}

TEST(TextFile, OneByteOrderMarkAtTheStartIsDroppedAndKeptBackByTheWriter) {
  const QChar bom(0xFEFF);
  struct Case {
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"\xef\xbb\xbf"
       "a\r\n",
       {QStringLiteral("a")}},
      {"\xef\xbb\xbf\xef\xbb\xbf"
       "a\r\n",
       {bom + QStringLiteral("a")}},
      {"a\r\n\xef\xbb\xbf"
       "b\r\n",
       {QStringLiteral("a"), bom + QStringLiteral("b")}},
      {"\xef\xbb\xbf", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitTextLines(c.bytes), c.lines) << c.bytes.toStdString();
    // The writer must put a mark of its own before a first line that begins with U+FEFF: without
    // it the next split would drop the line's own character as the file's mark.
    EXPECT_EQ(SplitTextLines(JoinTextLines(c.lines)), c.lines) << c.bytes.toStdString();
  }
  EXPECT_EQ(JoinTextLines({QStringLiteral("a")}), QByteArray("a\r\n"));
}
