/*
 * Runs ParseAsx over documents held in memory and ReadAsx over files, and checks both the items
 * found and the reason given for a refusal. Shown() flattens a parsed document into one line of
 * text, so that a case can state kind, order, alternatives and base in a single string. The
 * accepted cases pin down how much sloppy markup is tolerated, the refused ones where that ends.
 * IsMetafileName() is checked on names alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "playback/AsxFile.h"
#include "support/TestSupport.h"

namespace {
// A document in a line: "entry(a|b) entryref(x.asx)", each with "@base" when it has one.
std::string Shown(const AsxDocument& document) {
  QStringList items;
  for (const AsxItem& item : document.items) {
    QString shown = item.kind == AsxItem::Kind::Entry
                        ? QStringLiteral("entry(%1)").arg(item.refs.join(QLatin1Char('|')))
                        : QStringLiteral("entryref(%1)").arg(item.href);
    if (!item.base.isEmpty()) shown += QLatin1Char('@') + item.base;
    items.append(shown);
  }
  return items.join(QLatin1Char(' ')).toStdString();
}

QByteArray Utf16(const QString& text, bool bigEndian) {
  QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (const QChar c : text) {
    const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode());
    // The length of 1 matters: the high byte of an ASCII character is zero, and a plain C string
    // would end there. U+266B becomes 26 6B in big-endian order and 6B 26 in little-endian.
    bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                       : QByteArray{&low, 1} + QByteArray{&high, 1};
  }
  return bytes;
}
}  // namespace

TEST(AsxFileTest, ItemsInDocumentOrder) {
  const QString utf16 =
      QStringLiteral("<asx><entry><ref href=\"caf\u00E9 \u266B.mp3\"/></entry></asx>");
  const struct {
    const char* name;
    // Raw bytes, because the encoding is part of the case. Without a declaration, bytes that are
    // no valid UTF-8 are read as Windows-1252: 80 becomes the euro sign, E2 82 AC in the expected
    // UTF-8, while C3 A9 stays one é.
    QByteArray xml;
    // What Shown() gives, in UTF-8. A ref without href adds no alternative, and a base found after
    // an entry still applies to it: a.wav stands before the BASE element and is shown with that
    // base. A document without entries is a success with no items, not a refusal.
    const char* items;
  } cases[] = {
      {"one entry", R"(<asx version="3.0"><entry><ref href="a.wma"/></entry></asx>)",
       "entry(a.wma)"},
      {"entries in order, alternatives in order, names in any case",
       "<ASX VERSION=\"3.0\">\n<Title>Mix</Title>\n<ENTRY><Ref HREF=\"  one.mp3 \"/><REF href=\"two.mp3\"/></ENTRY>\n"
       "<Entry><ref Href=\"http://example.org/x.wmv\"/></Entry></ASX>",
       "entry(one.mp3|two.mp3) entry(http://example.org/x.wmv)"},
      {"start and end tags in different cases",
       "<Asx><Entry><Ref href=\"a.wav\"></REF></ENTRY></asx>", "entry(a.wav)"},
      {"escapes, comments, an XML declaration and a byte-order mark",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- list --><asx><entry>"
       "<ref href=\"http://h/?a=1&amp;b=2&#38;c=&#x33;\"/></entry></asx>",
       "entry(http://h/?a=1&b=2&c=3)"},
      {"a bare & in an href, a title and a comment",
       "<asx><title>Tom & Jerry</title><!-- a & b --><entry>"
       "<ref href=\"http://h/play?id=7&type=wmv&x\"/></entry></asx>",
       "entry(http://h/play?id=7&type=wmv&x)"},
      {"a < in a title", "<asx><title>1 < 2</title><entry><ref href=\"a.wav\"/></entry></asx>",
       "entry(a.wav)"},
      {"entryrefs among entries; refs without href are skipped",
       R"(<asx><entryref href="other.asx"/><entry><ref/><ref href=""/><ref href="b.wav"/></entry><entryref href=" x.wvx "/></asx>)",
       "entryref(other.asx) entry(b.wav) entryref(x.wvx)"},
      {"refs inside repeat blocks count",
       R"(<asx><repeat><entry><ref href="r.wav"/></entry></repeat></asx>)", "entry(r.wav)"},
      {"a ref outside any entry is an entry of its own",
       R"(<asx><ref href="lone.wav"/><entry><ref href="b.wav"/></entry></asx>)",
       "entry(lone.wav) entry(b.wav)"},
      {"the document's base, wherever it stands; an entry's own base wins",
       R"(<asx><entry><ref href="a.wav"/></entry><BASE HREF="http://h/music/"/>)"
       R"(<entry><base href="/own/"/><ref href="b.wav"/></entry><entryref href="c.asx"/></asx>)",
       "entry(a.wav)@http://h/music/ entry(b.wav)@/own/ entryref(c.asx)@http://h/music/"},
      {"Windows-1252 without a declaration",
       "<asx><entry><ref href=\"caf\xE9 \x80 \x93.mp3\"/></entry></asx>",
       "entry(caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C.mp3)"},
      {"Windows-1252 declared as ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><asx><entry><ref href=\"caf\xE9.mp3\"/></entry></asx>",
       "entry(caf\xC3\xA9.mp3)"},
      {"UTF-8 stays UTF-8", "<asx><entry><ref href=\"caf\xC3\xA9.mp3\"/></entry></asx>",
       "entry(caf\xC3\xA9.mp3)"},
      {"UTF-16 little-endian with a byte-order mark", Utf16(utf16, false),
       "entry(caf\xC3\xA9 \xE2\x99\xAB.mp3)"},
      {"UTF-16 big-endian with a byte-order mark, declared",
       Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + utf16, true),
       "entry(caf\xC3\xA9 \xE2\x99\xAB.mp3)"},
      {"no entries", "<asx version=\"3.0\"></asx>", ""},
  };
  for (const auto& c : cases) {
    QString whyNot;
    const auto got = ParseAsx(c.xml, &whyNot);
    // Stops here on a refusal, since the next line dereferences the result.
    ASSERT_TRUE(got) << c.name << ": " << whyNot.toStdString();
    EXPECT_EQ(Shown(*got), c.items) << c.name;
  }
}

// A bare & passes in the test above, but a finished reference such as &nope; to an entity nobody
// declared does not. The UTF-16 case gets one stray byte at its end, which makes its length odd.
TEST(AsxFileTest, HostileOrMalformedDocumentsAreRefusedWithTheirReason) {
  const struct {
    const char* name;
    // The entity bomb would grow tenfold at each step: a is 10 characters, b 100, and f would
    // reach 1,000,000. The expected reason is the document type itself, as for the external
    // entity, and not a failure while expanding.
    QByteArray xml;
    const char* reason;  // a part of what the refusal says
  } cases[] = {
      {"empty", "", "empty"},
      {"not XML", "[Reference]\nRef1=http://x/\n", "not well-formed"},
      {"unclosed", "<asx><entry><ref href=\"a.wav\"/></entry>", "not well-formed"},
      {"another root", "<smil><ref href=\"a.wav\"/></smil>", "root is <smil>"},
      {"two roots", "<asx></asx><asx><entry><ref href=\"a.wav\"/></entry></asx>",
       "not well-formed"},
      {"entity bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE asx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
       "<asx><entry><ref href=\"&f;\"/></entry></asx>",
       "document type"},
      {"external entity",
       "<!DOCTYPE asx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><asx><entry><ref href=\"&x;\"/></entry></asx>",
       "document type"},
      {"a document type in upper case after a comment",
       "<!-- x --><!doctype asx><asx><entry><ref href=\"a.wav\"/></entry></asx>", "document type"},
      {"undeclared entity", "<asx><entry><ref href=\"&nope;\"/></entry></asx>", "not well-formed"},
      {"a character reference to NUL", "<asx><entry><ref href=\"a&#0;.wav\"/></entry></asx>",
       "not well-formed"},
      {"UTF-16 cut in the middle of a character", Utf16(QStringLiteral("<asx></asx>"), false) + "<",
       "UTF-16"},
      {"an encoding nobody knows", "<?xml version=\"1.0\" encoding=\"x-no-such\"?><asx></asx>",
       "x-no-such"},
  };
  for (const auto& c : cases) {
    QString whyNot;
    EXPECT_FALSE(ParseAsx(c.xml, &whyNot)) << c.name;
    EXPECT_TRUE(whyNot.contains(QLatin1String(c.reason))) << c.name << ": " << whyNot.toStdString();
  }
}

TEST(AsxFileTest, FilesThatAreNoMetafilesAreNotRead) {
  const QString big = QDir(TestHome()).filePath(QStringLiteral("big.wmx"));
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<asx><entry><ref href=\"a.wav\"/></entry>");
  ASSERT_TRUE(file.resize(100 * 1024 * 1024));  // 100 MB, most of it a hole
  file.close();
  QString whyNot;
  EXPECT_FALSE(ReadAsx(big, &whyNot));
  // The word "bytes" shows that the size caused the refusal, not a parse of the markup that the
  // file starts with.
  EXPECT_TRUE(whyNot.contains(QLatin1String("bytes"))) << whyNot.toStdString();
  const QString special = QDir(TestHome()).filePath(QStringLiteral("special.asx"));
  for (const SpecialFileCase& c : kSpecialFiles) {
    // Each kind is made in turn under a name that ends in .asx, so the name is no ground for the
    // refusal.
    MakeSpecialFile(c.kind, special);
    EXPECT_FALSE(ReadAsx(special)) << c.name;
  }
  EXPECT_FALSE(ReadAsx(QDir(TestHome()).filePath(QStringLiteral("missing.wmx"))));

  const QString small = QDir(TestHome()).filePath(QStringLiteral("small.WMX"));
  WriteFileBytes(small, "<asx><entry><ref href=\"a.wav\"/></entry></asx>");
  ASSERT_TRUE(ReadAsx(small));
  EXPECT_EQ(Shown(*ReadAsx(small)), "entry(a.wav)");
  // A leading colon is part of the file name, not a Qt resource.
  // (QDir::filePath would return the resource name as it is.)
  ASSERT_TRUE(QFile::rename(small, TestHome() + QStringLiteral("/:x.wmx")));
  // The relative name below is looked up in the current folder, which is shared by the whole
  // process and so is put back at the end.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(TestHome()));
  const auto colon = ReadAsx(QStringLiteral(":x.wmx"));
  ASSERT_TRUE(colon);
  EXPECT_EQ(Shown(*colon), "entry(a.wav)");
  QDir::setCurrent(previous);
}

TEST(AsxFileTest, MetafileNames) {
  // Only the last suffix counts, in any case: "/x/y.mp3.wmx" is a metafile name, "a.wmx.mp3" is
  // not, and neither is "wmx", which has no dot.
  for (const char* name : {"a.wmx", "B.WVX", "c.Asx", "/x/y.mp3.wmx"})
    EXPECT_TRUE(IsMetafileName(QString::fromUtf8(name))) << name;
  for (const char* name : {"a.wma", "wmx", "a.wmx.mp3", "a.m3u"})
    EXPECT_FALSE(IsMetafileName(QString::fromUtf8(name))) << name;
}
