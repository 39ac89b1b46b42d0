#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <QFileInfo>

#include <fcntl.h>

#include "platform/TextFile.h"
#include "support/TestSupport.h"

namespace {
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
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then a lone CR: two line ends
      {"\r\n", {""}},
  };
  for (const auto& c : cases) {
    const auto lines = ReadTextLines(WriteBytes(c.bytes), 1 << 20);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, c.lines) << c.bytes.toStdString();
  }
}

TEST(TextFile, MissingFileCannotBeOpened) {
  EXPECT_FALSE(ReadTextLines(QDir(TestHome()).filePath("none.txt"), 1 << 20).has_value());
  EXPECT_FALSE(ReadTextLines(QString(), 1 << 20).has_value());
}

TEST(TextFile, WritesCrLfAndRoundTripsNonAscii) {
  const QString path = QDir(TestHome()).filePath(QStringLiteral("w.txt"));
  const QStringList lines = {QStringLiteral("/home/ü ser/Bilder/straße.jpg"), QString(), QStringLiteral(" 1 ")};
  for (bool atomic : {false, true}) {
    ASSERT_TRUE(WriteTextLines(path, lines, atomic));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("/home/\xc3\xbc ser/Bilder/stra\xc3\x9f""e.jpg\r\n\r\n 1 \r\n"));
    EXPECT_EQ(ReadTextLines(path, 1 << 20).value(), lines);
  }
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
  EXPECT_EQ(ReadStoredFile(path, 1000).value().size(), 1000);
  EXPECT_FALSE(ReadStoredFile(path, 999).has_value());
  // A link to a regular file is read like the file.
  const QString link = QDir(TestHome()).filePath(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(path, link));
  EXPECT_EQ(ReadStoredFile(link, 1000).value().size(), 1000);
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
      {"\xef\xbb\xbf" "a\r\n", {"a"}},
      {"\xef\xbb\xbf\xef\xbb\xbf" "a\r\n", {bom + QStringLiteral("a")}},
      {"a\r\n\xef\xbb\xbf" "b\r\n", {"a", bom + QStringLiteral("b")}},
      {"\xef\xbb\xbf", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitTextLines(c.bytes), c.lines) << c.bytes.toStdString();
    EXPECT_EQ(SplitTextLines(JoinTextLines(c.lines)), c.lines) << c.bytes.toStdString();
  }
  EXPECT_EQ(JoinTextLines({"a"}), QByteArray("a\r\n"));
}
