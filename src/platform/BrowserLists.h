#pragma once
#include <QByteArray>
#include <QComboBox>
#include <QFutureWatcher>
#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/NamePatterns.h"

class QStringListModel;

// The drive, folder and file lists of the browser, with the old controls' semantics. Written
// once and used by both the main window and the Change Skin window.

// One mounted file system: where it is mounted and its type ("ext4", "tmpfs", ...).
struct MountedVolume {
  QString rootPath;
  QString fileSystemType;
};

// The mounts listed in a kernel mount table in /proc/self/mountinfo form.
QList<MountedVolume> ParseMountInfo(const QByteArray& text);

// The roots a user browses: "/", the home folder, then the mount points under /media,
// /run/media and /mnt that are not pseudo or in-memory file systems; each once.
QStringList BrowsableRoots(const QList<MountedVolume>& volumes, const QString& home);

// Runs on the worker thread before each folder is read. Empty by default; a test uses it to
// stand in for a slow network folder.
void SetFolderReadHook(std::function<void(const QString& folder)> hook);

// Names in the file list's order: by name, ignoring case.
void SortAsListed(QStringList& names);

// How long one user action (opening a folder lists it for both lists) waits for its listings
// before the lists fill in the background. Short, so that a slow folder does not freeze the
// window; a test build on a loaded machine sets it longer, so that its small local folders list
// at once.
std::chrono::milliseconds ListingWait();
void SetListingWait(std::chrono::milliseconds wait);

class FolderListing;
struct AudioDisc;

// The file-system roots a user browses: "/", the home folder and the mount points of other
// mounted volumes (under /media, /run/media, /mnt), never pseudo or in-memory file systems.
class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);

  // The chosen root, e.g. "/" or "/media/user/DISC".
  QString Drive() const;
  // Chooses a root (added to the list when it is not listed); raises Change when it differs.
  void SetDrive(const QString& root);
  // Re-reads the mounted volumes (also done whenever the list drops down).
  void Refresh();

 signals:
  void Change();
  void GotFocus();

 protected:
  void showPopup() override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void ChoiceChanged();
  void ProbeAudioDisc();
  void Rebuild();  // the list from the mounts and the audio disc last found, without a new probe

  QString reported_;  // the drive the last Change was raised for
  bool rebuilding_ = false;
  QFutureWatcher<std::optional<AudioDisc>>* probe_ = nullptr;  // the table-of-contents read running
};

// A list of names shown through a view over one string list: a folder of a hundred thousand
// files fills in one model reset, with no item object per name.
class NameList : public QListView {
  Q_OBJECT
 public:
  explicit NameList(QWidget* parent = nullptr);

  int ListCount() const;
  // The name in row `index`; "" outside the list.
  QString List(int index) const;

 protected:
  // Replaces every name; the selection and the current row are cleared.
  void SetNames(const QStringList& names);
  void AppendNames(const QStringList& names);
  int CurrentRow() const;
  void SetCurrentRow(int row);

 private:
  QStringListModel* names_;
};

// The current folder, its ancestors and its sub-folders.
class FolderList : public NameList {
  Q_OBJECT
 public:
  explicit FolderList(QWidget* parent = nullptr);
  ~FolderList() override;

  // The folder open in the list; a root ends in the separator, other folders have none.
  QString Path() const;
  // Opens a folder: false (and nothing changes) when it cannot be read. Raises Change when the
  // folder differs from the one open.
  bool SetPath(const QString& path);
  // The full path of the highlighted entry ("" when none is highlighted).
  QString HighlightedPath() const;
  // The full path of entry `row` ("" outside the list).
  QString PathAt(int row) const;
  // The open folder's sub-folders are still being read in the background.
  bool Pending() const;
  // The highlighted row, -1 when none; setting it highlights without opening.
  int ListIndex() const;
  void SetListIndex(int row);

 signals:
  void Change();
  void Click();
  void KeyPress(int keyAscii);  // before the list handles the key; Enter is 13, Esc 27
  void GotFocus();
  void Listed();  // the sub-folders are listed (also when they arrived late, in the background)

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void ShowFolder(const QStringList& subfolders);
  void Open(const QModelIndex& entry);

  QString path_;
  QStringList ancestors_;  // from the root down to the open folder itself
  std::shared_ptr<FolderListing> pending_;
};

// The files of a folder that match a pattern list ("*.mp3;*.wav;..."), matched
// case-insensitively, sorted by name.
class FileList : public NameList {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);
  ~FileList() override;

  QString Path() const;
  // Lists another folder; the selection is cleared.
  void SetPath(const QString& folder);
  // Lists another folder and selects its first file. A folder read in the background has its
  // first file selected when it arrives, unless a file was selected by then.
  void SetPathSelectingFirst(const QString& folder);
  QString Pattern() const;
  void SetPattern(const QString& patterns);
  // Lists the folder again.
  void Refresh();
  // The folder is still being read in the background; the list fills when it arrives.
  bool Pending() const;

  // The selected index, -1 when none. Setting it selects (and raises Click on a change).
  int ListIndex() const;
  void SetListIndex(int index);
  // The selected file's name, "" when none is selected.
  QString FileName() const;

 signals:
  void Click();  // the selection changed, by the user or by code
  void DblClick();
  void KeyPress(int keyAscii);  // before the list handles the key; Enter is 13, Esc 27
  void GotFocus();
  void Listed();  // a listing finished (also one that finished late, in the background)

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void Relist();
  void Fill(const QStringList& names);
  void SelectionChanged();
  // Raises Listed, first selecting the first file when a listing was awaited for it.
  void ReportListed();

  QString path_;
  QString pattern_ = QStringLiteral("*.*");
  std::shared_ptr<FolderListing> pending_;
  int reported_ = -1;  // the index the last Click was raised for
  bool filling_ = false;
  bool selectFirstWhenListed_ = false;
};

// Points a browser's three lists at a folder: the drive that holds it, the folder itself and
// its files.
void OpenBrowserAt(DriveList& drive, FolderList& folders, FileList& files, const QString& folder);
