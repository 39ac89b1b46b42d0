#pragma once
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

// The drive, folder and file lists of the browser, with the old controls' semantics. Written
// once and used by both the main window and the Change Skin window.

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
};

// The current folder, its ancestors and its sub-folders.
class FolderList : public QListWidget {
  Q_OBJECT
 public:
  explicit FolderList(QWidget* parent = nullptr);

  // The folder open in the list; a root ends in the separator, other folders have none.
  QString Path() const;
  // Opens a folder: false (and nothing changes) when it cannot be read. Raises Change when the
  // folder differs from the one open.
  bool SetPath(const QString& path);
  // The full path of the highlighted entry ("" when none is highlighted).
  QString HighlightedPath() const;

 signals:
  void Change();
  void Click();
  void KeyPress(int keyAscii);  // before the list handles the key; Enter is 13, Esc 27
  void GotFocus();
};

// The files of a folder that match a pattern list ("*.mp3;*.wav;..."), matched
// case-insensitively, sorted by name.
class FileList : public QListWidget {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);

  QString Path() const;
  // Lists another folder; the selection is cleared.
  void SetPath(const QString& folder);
  QString Pattern() const;
  void SetPattern(const QString& patterns);
  // Lists the folder again.
  void Refresh();

  int ListCount() const;
  QString List(int index) const;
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
};
