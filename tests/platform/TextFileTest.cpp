#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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
