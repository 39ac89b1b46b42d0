#include "playback/MetafileTarget.h"

#include <QUrl>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/FileNames.h"
#include "platform/FileUrl.h"
#include "platform/Logging.h"
#include "platform/OpticalDrive.h"
#include "playback/AsxFile.h"

namespace {
constexpr int kDeepest = 4;         // metafiles followed below the one given
constexpr int kMostMetafiles = 16;  // read in all: a web of entryrefs cannot take long
constexpr int kMostEntries = 1000;

void Warn(const QString& metafile, const QString& what) {
  qCWarning(lcMetafile).noquote() << PrintableFileName(metafile) + QStringLiteral(": ") + what;
}

bool IsStreamScheme(const QString& scheme) {
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The file's own path, links and ".." resolved: how a loop is seen. "" when it is not there.
QString RealPath(const QString& path) {
  char real[PATH_MAX];
  return ::realpath(FileNameBytes(path).constData(), real) ? FileNameText(real) : QString();
}

// How one metafile and those it names become entries.
class Resolver {
 public:
  // Appends what the metafile plays to `out`; false when it plays nothing.
  bool read(const QString& path, int depth, std::vector<MetafileEntry>& out) {
    const QString& shown = path;
    const QString identity = RealPath(path);
    if (!identity.isEmpty() && chain_.contains(identity)) {
      Warn(shown, QStringLiteral("not followed: a loop back to a metafile being read"));
      return false;
    }
    if (depth > kDeepest) {
      Warn(shown, QStringLiteral("not followed: metafiles nested more than %1 deep").arg(kDeepest));
      return false;
    }
    if (++metafilesRead_ > kMostMetafiles) {
      Warn(shown, QStringLiteral("not followed: more than %1 metafiles named").arg(kMostMetafiles));
      return false;
    }
    QString whyNot;
    const std::optional<AsxDocument> document = ReadAsx(path, &whyNot);
    if (!document) {
      Warn(shown, QStringLiteral("refused: ") + whyNot);
      return false;
    }
    chain_.append(identity);
    const QString folder = FolderPart(path);
    const size_t before = out.size();
    int number = 0;  // of the entry, as the file's author counts them
    for (const AsxItem& item : document->items) {
      if (item.kind == AsxItem::Kind::EntryRef)
        entryRef(item, shown, folder, depth, out);
      else
        entry(item, ++number, shown, folder, depth, out);
    }
    chain_.removeLast();
    if (out.size() == before)
      Warn(shown, document->items.isEmpty() ? QStringLiteral("no entries")
                                            : QStringLiteral("no entry that can play"));
    return out.size() > before;
  }

 private:
  // What a ref names once through the gate.
  struct Named {
    std::optional<EngineLoad> load;  // something to play
    QString metafile;                // or a local metafile to follow
    QString whyNot;                  // or why it names nothing
  };

  Named name(const QString& href, const QString& base, const QString& folder) {
    Named named;
    QStringList candidates;
    if (!TargetScheme(href).isEmpty()) {
      candidates = {href};
    } else {
      const std::optional<QString> baseFolder = BaseFolder(base, folder, &named.whyNot);
      if (!baseFolder) {
        if (named.whyNot.isEmpty()) candidates = {BaseUrl(base, href)};
      } else if (const std::optional<QString> decoded = PercentDecoded(href); !decoded) {
        named.whyNot = QStringLiteral("a %00 in its name");
      } else {
        // The backslash rule of playlists: written on another system.
        candidates = {AbsolutePathIn(*baseFolder, *decoded)};
        if (decoded->contains(QLatin1Char('\\'))) {
          QString slashed = *decoded;
          slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
          candidates.append(AbsolutePathIn(*baseFolder, slashed));
        }
      }
    }
    for (const QString& candidate : candidates) {
      const QString drive =
          TargetScheme(candidate) == QLatin1String("wmpcd") ? FirstOpticalDrive() : QString();
      const EngineLoad load = EngineLoadFor(candidate, folder, drive);
      if (load.kind == EngineLoad::Kind::Refused) {
        if (named.whyNot.isEmpty()) named.whyNot = load.refusal;
        continue;
      }
      if (load.kind == EngineLoad::Kind::LocalFile && IsFolderPath(load.url)) {
        named.whyNot = QStringLiteral("a folder");
        continue;
      }
      if (load.kind == EngineLoad::Kind::LocalFile && IsMetafileName(load.url))
        named.metafile = load.url;
      else
        named.load = load;
      named.whyNot.clear();
      return named;
    }
    return named;
  }

  // The local folder a relative href is taken against; nullopt for a stream base (or, with
  // `whyNot` set, a base that names nothing playable).
  static std::optional<QString> BaseFolder(const QString& base, const QString& folder,
                                           QString* whyNot) {
    if (base.isEmpty()) return folder;
    const QString scheme = TargetScheme(base);
    if (IsStreamScheme(scheme)) return std::nullopt;
    std::optional<QString> path;
    if (scheme == QLatin1String("file"))
      path = FileUrlPath(base);
    else if (scheme.isEmpty())
      path = PercentDecoded(base);
    if (!path) {
      *whyNot = QStringLiteral("relative to the base \"%1\", which plays nothing").arg(base);
      return std::nullopt;
    }
    // As a URL: the base's last segment is a file's name unless the base ends in "/" or is a
    // folder.
    const QString absolute = AbsolutePathIn(folder, *path);
    if (path->endsWith(QLatin1Char('/')) || IsFolderPath(absolute)) return absolute;
    return FolderPart(absolute);
  }

  static QString BaseUrl(const QString& base, QString href) {
    href.replace(QLatin1Char('\\'), QLatin1Char('/'));  // no URL holds a backslash
    return QUrl(base).resolved(QUrl(href)).toString(QUrl::FullyEncoded);
  }

  void entry(const AsxItem& item, int number, const QString& shown, const QString& folder,
             int depth, std::vector<MetafileEntry>& out) {
    MetafileEntry entry;
    for (const QString& href : item.refs) {
      const Named named = name(href, item.base, folder);
      if (named.load) {
        entry.alternatives.push_back(*named.load);
        continue;
      }
      if (named.metafile.isEmpty()) {
        Warn(
            shown,
            QStringLiteral("entry %1: ref \"%2\" refused: %3").arg(number).arg(href, named.whyNot));
        continue;
      }
      std::vector<MetafileEntry> nested;
      if (!read(named.metafile, depth + 1, nested)) continue;
      if (entry.alternatives.empty()) {
        // The metafile opens: its entries play in this one's place.
        for (MetafileEntry& e : nested) add(std::move(e), shown, out);
        return;
      }
      // Behind a stream that may fail: what the metafile plays first, as a fall-back.
      for (MetafileEntry& e : nested)
        entry.alternatives.insert(entry.alternatives.end(), e.alternatives.begin(),
                                  e.alternatives.end());
    }
    if (entry.alternatives.empty()) {
      Warn(shown, item.refs.isEmpty()
                      ? QStringLiteral("entry %1: no ref").arg(number)
                      : QStringLiteral("entry %1: no ref that can play").arg(number));
      return;
    }
    add(std::move(entry), shown, out);
  }

  void entryRef(const AsxItem& item, const QString& shown, const QString& folder, int depth,
                std::vector<MetafileEntry>& out) {
    const Named named = name(item.href, item.base, folder);
    if (!named.metafile.isEmpty()) {
      read(named.metafile, depth + 1, out);
      return;
    }
    Warn(shown,
         QStringLiteral("entryref \"%1\" not followed: %2")
             .arg(item.href, named.load ? QStringLiteral("no local metafile") : named.whyNot));
  }

  void add(MetafileEntry entry, const QString& shown, std::vector<MetafileEntry>& out) {
    if (entries_ >= kMostEntries) {
      if (entries_++ == kMostEntries)
        Warn(shown,
             QStringLiteral("more than %1 entries: the rest are left out").arg(kMostEntries));
      return;
    }
    ++entries_;
    out.push_back(std::move(entry));
  }

  QStringList chain_;  // the metafiles being read, by their real paths
  int metafilesRead_ = 0;
  int entries_ = 0;
};
}  // namespace

std::vector<MetafileEntry> MetafileEntriesFor(const QString& metafilePath) {
  std::vector<MetafileEntry> entries;
  Resolver().read(AbsolutePathIn(CurrentFolder(), metafilePath), 0, entries);
  return entries;
}
