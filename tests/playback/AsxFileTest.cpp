#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "playback/AsxFile.h"
#include "support/TestSupport.h"

TEST(AsxFileTest, ReferencesInDocumentOrder) {
  const struct {
    const char* name;
    const char* xml;
    QStringList references;
  } cases[] = {
      {"one entry", R"(<asx version="3.0"><entry><ref href="a.wma"/></entry></asx>)", {"a.wma"}},
      {"names in any case, several refs and entries",
       "<ASX VERSION=\"3.0\">\n<Title>Mix</Title>\n<ENTRY><Ref HREF=\"  one.mp3 \"/><REF href=\"two.mp3\"/></ENTRY>\n"
       "<Entry><ref Href=\"http://example.org/x.wmv\"/></Entry></ASX>",
       {"one.mp3", "two.mp3", "http://example.org/x.wmv"}},
      {"escapes, comments, an XML declaration and a byte-order mark",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- list --><asx><entry>"
       "<ref href=\"http://h/?a=1&amp;b=2\"/></entry></asx>",
       {"http://h/?a=1&b=2"}},
      {"an entryref is not followed and a ref without href is skipped",
       R"(<asx><entryref href="other.asx"/><entry><ref/><ref href=""/><ref href="b.wav"/></entry></asx>)",
       {"b.wav"}},
      {"refs inside repeat blocks count",
       R"(<asx><repeat><entry><ref href="r.wav"/></entry></repeat></asx>)",
       {"r.wav"}},
      {"no entries", "<asx version=\"3.0\"></asx>", {}},
  };
  for (const auto& c : cases) {
    const auto got = ParseAsxReferences(QByteArray(c.xml));
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, c.references) << c.name;
  }
}

TEST(AsxFileTest, HostileOrMalformedDocumentsAreRefused) {
  const struct {
    const char* name;
    const char* xml;
  } cases[] = {
      {"empty", ""},
      {"not XML", "[Reference]\nRef1=http://x/\n"},
      {"unclosed", "<asx><entry><ref href=\"a.wav\"/></entry>"},
      {"bare ampersand", "<asx><entry><ref href=\"a?x=1&y=2\"/></entry></asx>"},
      {"another root", "<smil><ref href=\"a.wav\"/></smil>"},
      {"two roots", "<asx></asx><asx><entry><ref href=\"a.wav\"/></entry></asx>"},
      {"entity bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE asx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
       "<asx><entry><ref href=\"&f;\"/></entry></asx>"},
      {"external entity",
       "<!DOCTYPE asx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><asx><entry><ref href=\"&x;\"/></entry></asx>"},
      {"undeclared entity", "<asx><entry><ref href=\"&nope;\"/></entry></asx>"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseAsxReferences(QByteArray(c.xml))) << c.name;
}

TEST(AsxFileTest, FilesThatAreNoMetafilesAreNotRead) {
  const QString big = QDir(TestHome()).filePath(QStringLiteral("big.wmx"));
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<asx><entry><ref href=\"a.wav\"/></entry>");
  ASSERT_TRUE(file.resize(100 * 1024 * 1024));  // 100 MB, most of it a hole
  file.close();
  EXPECT_FALSE(ReadAsxReferences(big));
  const QString special = QDir(TestHome()).filePath(QStringLiteral("special.asx"));
  for (const SpecialFileCase& c : kSpecialFiles) {
    MakeSpecialFile(c.kind, special);
    EXPECT_FALSE(ReadAsxReferences(special)) << c.name;
  }
  EXPECT_FALSE(ReadAsxReferences(QDir(TestHome()).filePath(QStringLiteral("missing.wmx"))));

  const QString small = QDir(TestHome()).filePath(QStringLiteral("small.WMX"));
  WriteFileBytes(small, "<asx><entry><ref href=\"a.wav\"/></entry></asx>");
  EXPECT_EQ(ReadAsxReferences(small), QStringList{QStringLiteral("a.wav")});
  // A leading colon is part of the file name, not a Qt resource.
  // (QDir::filePath would return the resource name as it is.)
  ASSERT_TRUE(QFile::rename(small, TestHome() + QStringLiteral("/:x.wmx")));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(TestHome()));
  EXPECT_EQ(ReadAsxReferences(QStringLiteral(":x.wmx")), QStringList{QStringLiteral("a.wav")});
  QDir::setCurrent(previous);
}

TEST(AsxFileTest, MetafileNames) {
  for (const char* name : {"a.wmx", "B.WVX", "c.Asx", "/x/y.mp3.wmx"})
    EXPECT_TRUE(IsMetafileName(name)) << name;
  for (const char* name : {"a.wma", "wmx", "a.wmx.mp3", "a.m3u"})
    EXPECT_FALSE(IsMetafileName(name)) << name;
}
