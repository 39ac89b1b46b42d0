// The drive list and the mount table it is built from.
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/AudioCd.h"
#include "platform/BrowserLists.h"

namespace {
// Kernel and in-memory file systems: nothing a user keeps media on.
constexpr auto kPseudoFileSystems = std::to_array<std::string_view>(
    {"autofs",   "binfmt_misc", "bpf",      "cgroup",  "cgroup2",      "configfs",   "debugfs",
     "devpts",   "devtmpfs",    "efivarfs", "fusectl", "hugetlbfs",    "mqueue",     "nsfs",
     "overlay",  "proc",        "pstore",   "ramfs",   "rpc_pipefs",   "securityfs", "selinuxfs",
     "squashfs", "sysfs",       "tmpfs",    "tracefs", "fuse.snapfuse"});

bool IsPseudoFileSystem(const QString& type) {
  const QByteArray name = type.toLatin1();
  const std::string_view view(name.constData(), static_cast<size_t>(name.size()));
  return std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), view) !=
         kPseudoFileSystems.end();
}

bool IsUnderBrowsedFolders(const QString& path) {
  for (const QLatin1String folder :
       {QLatin1String("/media"), QLatin1String("/run/media"), QLatin1String("/mnt")}) {
    if (path == folder || path.startsWith(folder + QLatin1Char('/'))) return true;
  }
  return false;
}

// Mount points escape space, tab, newline and backslash as three octal digits.
QByteArray UnescapeMountField(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '\\' && i + 3 < field.size()) {
      const QByteArray digits = field.mid(i + 1, 3);
      bool ok = false;
      const int value = digits.toInt(&ok, 8);
      if (ok && digits.size() == 3 && value < 256) {
        out.append(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    out.append(c);
  }
  return out;
}

// Read from the kernel's table rather than asking each volume for its size: a hung network
// mount would block that call, and with it the user-interface thread.
QList<MountedVolume> ReadMountedVolumes() {
  QFile table(QStringLiteral("/proc/self/mountinfo"));
  if (table.open(QIODevice::ReadOnly)) return ParseMountInfo(table.readAll());
  QList<MountedVolume> volumes;
  for (const QStorageInfo& info : QStorageInfo::mountedVolumes())
    volumes.append({info.rootPath(), QString::fromLatin1(info.fileSystemType())});
  return volumes;
}
}  // namespace

QList<MountedVolume> ParseMountInfo(const QByteArray& text) {
  QList<MountedVolume> volumes;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    // id, parent, device, root, mount point, options, optional fields..., "-", type, source, ...
    if (fields.size() < 8) continue;
    const qsizetype separator = fields.indexOf(QByteArray("-"), 6);
    if (separator < 0 || separator + 1 >= fields.size()) continue;
    volumes.append({QFile::decodeName(UnescapeMountField(fields[4])),
                    QString::fromLatin1(fields[separator + 1])});
  }
  return volumes;
}

QStringList BrowsableRoots(const QList<MountedVolume>& volumes, const QString& home) {
  QStringList roots{QStringLiteral("/")};
  const auto add = [&roots](const QString& root) {
    if (!root.isEmpty() && !roots.contains(root)) roots.append(root);
  };
  if (!home.isEmpty()) add(QDir::cleanPath(home));
  QStringList mounts;
  for (const MountedVolume& volume : volumes) {
    const QString root = QDir::cleanPath(volume.rootPath);
    if (IsUnderBrowsedFolders(root) && !IsPseudoFileSystem(volume.fileSystemType))
      mounts.append(root);
  }
  std::sort(mounts.begin(), mounts.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  for (const QString& mount : mounts) add(mount);
  return roots;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  Refresh();
  reported_ = Drive();
  // The old toolkit raised Change for a choice made by code as well as by the user.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!rebuilding_) ChoiceChanged();
  });
}

QString DriveList::Drive() const { return currentData().toString(); }

void DriveList::SetDrive(const QString& root) {
  if (root.isEmpty()) return;
  const QString wanted = QDir::cleanPath(QDir::fromNativeSeparators(root));
  int index = findData(wanted);
  if (index < 0) {
    rebuilding_ = true;
    addItem(wanted, wanted);
    rebuilding_ = false;
    index = count() - 1;
  }
  setCurrentIndex(index);
  // Adding the first item makes it current without a change signal reaching us.
  ChoiceChanged();
}

void DriveList::Refresh() {
  ProbeAudioDisc();
  Rebuild();
}

void DriveList::ProbeAudioDisc() {
  // The drive can take seconds to answer: asked on a worker, one probe at a time.
  if (probe_) return;
  probe_ = new QFutureWatcher<std::optional<AudioDisc>>(this);
  connect(probe_, &QFutureWatcherBase::finished, this, [this] {
    SetKnownAudioDisc(probe_->result());
    probe_->deleteLater();
    probe_ = nullptr;
    Rebuild();
  });
  probe_->setFuture(QtConcurrent::run([source = CurrentCdTocSource()] { return source->Probe(); }));
}

void DriveList::Rebuild() {
  const QString chosen = Drive();
  QStringList roots = BrowsableRoots(ReadMountedVolumes(), QDir::homePath());
  if (KnownAudioDisc()) roots.append(KnownAudioDisc()->device);
  // The chosen root stays listed, even when it was added by hand or its volume went away.
  if (!chosen.isEmpty() && !roots.contains(chosen)) roots.append(chosen);

  QStringList listed;
  for (int i = 0; i < count(); ++i) listed.append(itemData(i).toString());
  if (listed == roots) return;

  rebuilding_ = true;
  clear();
  for (const QString& root : roots)
    addItem(IsKnownAudioDisc(root) ? AudioDiscCaption(*KnownAudioDisc()) : root, root);
  setCurrentIndex(chosen.isEmpty() ? 0 : findData(chosen));
  rebuilding_ = false;
}

void DriveList::ChoiceChanged() {
  const QString now = Drive();
  if (now == reported_) return;
  reported_ = now;  // before raising: the handler may choose another drive at once
  emit Change();
}

void DriveList::showPopup() {
  Refresh();
  QComboBox::showPopup();
}

void DriveList::focusInEvent(QFocusEvent* event) {
  Refresh();
  QComboBox::focusInEvent(event);
  emit GotFocus();
}
