// The folder and file lists, and the worker that reads folders for them.
#include "platform/BrowserLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/AudioCd.h"
#include "platform/FileNames.h"
#include "platform/NamePatterns.h"
#include "platform/ProgramFolder.h"
#include "platform/Widgets.h"

namespace {
// How long the user-interface thread waits for listings in one user action before letting them
// finish in the background: enough for most local folders, short enough that the window does not
// stand still.
std::atomic<int> listingWaitMs{30};

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const QString&)>& FolderReadHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

QThreadPool* ListingPool() {
  // Never deleted: a worker stuck in a hung network folder must not hold up the program's exit.
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
    return p;
  }();
  return pool;
}

// Absolute, without "." or ".." parts, and without a trailing separator except at the root.
QString NormalizedFolder(const QString& path) {
  if (path.isEmpty()) return {};
  QString folder = QDir::fromNativeSeparators(path);
  return AbsolutePathIn(CurrentFolder(), folder);
}

// The root, each folder on the way down, and the folder itself.
QStringList AncestorsOf(const QString& folder) {
  QStringList chain{QStringLiteral("/")};
  QString path;
  for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    path += QLatin1Char('/') + part;
    chain.append(path);
  }
  return chain;
}

// Sorted by name ignoring case; each name is folded once, not at every comparison.
void SortByName(QStringList& names) {
  std::vector<std::pair<QString, qsizetype>> keys;
  keys.reserve(static_cast<size_t>(names.size()));
  for (qsizetype i = 0; i < names.size(); ++i) keys.emplace_back(names[i].toCaseFolded(), i);
  std::sort(keys.begin(), keys.end(), [&names](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return names[a.second] < names[b.second];  // names that differ only in case keep a fixed order
  });
  QStringList sorted;
  sorted.reserve(names.size());
  for (const auto& key : keys) sorted.append(names[key.second]);
  names = std::move(sorted);
}

enum class EntryType { Folder, File, Other };

EntryType TypeOf(int folderFd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return EntryType::Folder;
  if (entry.d_type == DT_REG) return EntryType::File;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return EntryType::Other;
  // A link counts as what it points to; a dangling one is nothing.
  struct stat st {};
  if (::fstatat(folderFd, entry.d_name, &st, 0) != 0) return EntryType::Other;
  if (S_ISDIR(st.st_mode)) return EntryType::Folder;
  if (S_ISREG(st.st_mode)) return EntryType::File;
  return EntryType::Other;
}

enum class ListedEntries { Folders, Files };
}  // namespace

void SetFolderReadHook(std::function<void(const QString& folder)> hook) {
  std::lock_guard lock(HookMutex());
  FolderReadHook() = std::move(hook);
}

std::chrono::milliseconds ListingWait() { return std::chrono::milliseconds(listingWaitMs.load()); }

namespace {
using Clock = std::chrono::steady_clock;

// The waits of one user action share one budget: a folder change reads the folder twice, for its
// sub-folders and for its files. An action ends when the event loop runs again, or, for a caller
// without one, when no listing was waited for during as long as the budget.
struct ActionBudget {
  bool open = false;
  Clock::duration spent{};
  Clock::time_point lastEnd{};
};

ActionBudget& CurrentAction() {
  static ActionBudget action;  // the user-interface thread's alone
  return action;
}

// One wait of the user-interface thread for a listing, counted against the action's budget.
class BudgetedWait {
 public:
  BudgetedWait() : start_(Clock::now()) {
    ActionBudget& action = CurrentAction();
    if (!action.open || start_ - action.lastEnd > ListingWait()) {
      action = {true, {}, start_};
      if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [] { CurrentAction().open = false; });
    }
  }
  ~BudgetedWait() {
    ActionBudget& action = CurrentAction();
    const Clock::time_point now = Clock::now();
    action.spent += now - start_;
    action.lastEnd = now;
  }
  BudgetedWait(const BudgetedWait&) = delete;
  BudgetedWait& operator=(const BudgetedWait&) = delete;

  // What is left of the action's budget, this wait so far included.
  std::chrono::milliseconds Left() const {
    const Clock::duration used = CurrentAction().spent + (Clock::now() - start_);
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(ListingWait() - used));
  }

 private:
  const Clock::time_point start_;
};
}  // namespace

void SetListingWait(std::chrono::milliseconds wait) {
  listingWaitMs.store(static_cast<int>(wait.count()));
}

// One folder read on a worker thread. The user-interface thread waits a moment for it and
// otherwise takes the result when the worker's future reports it finished.
class FolderListing {
 public:
  FolderListing(QString folder, ListedEntries entries, NamePatterns patterns)
      : folder_(std::move(folder)), entries_(entries), patterns_(std::move(patterns)) {}

  QFuture<void> future;

  // On the worker.
  void Run() {
    std::function<void(const QString&)> hook;
    {
      std::lock_guard lock(HookMutex());
      hook = FolderReadHook();
    }
    if (hook) hook(folder_);

    const QByteArray native = FileNameBytes(folder_);
    DIR* dir = ::opendir(native.constData());
    {
      std::lock_guard lock(mutex_);
      opened_ = dir != nullptr;
    }
    changed_.notify_all();

    QStringList names;
    if (dir != nullptr) {
      const int fd = ::dirfd(dir);
      const EntryType wanted =
          entries_ == ListedEntries::Folders ? EntryType::Folder : EntryType::File;
      while (const dirent* entry = ::readdir(dir)) {
        if (cancelled_.load(std::memory_order_relaxed)) break;
        if (entry->d_name[0] == '.') continue;  // hidden names, "." and ".."
        if (TypeOf(fd, *entry) != wanted) continue;
        QString name = FileNameText(entry->d_name);
        if (entries_ == ListedEntries::Files && !patterns_.Matches(name)) continue;
        names.append(std::move(name));
      }
      ::closedir(dir);
      if (!cancelled_.load(std::memory_order_relaxed)) SortByName(names);
    }
    {
      std::lock_guard lock(mutex_);
      names_ = std::move(names);
      done_ = true;
    }
    changed_.notify_all();
  }

  // On the user-interface thread.
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }

  // True when the whole listing is there within the time given.
  bool WaitDone(std::chrono::milliseconds budget) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, budget, [this] { return done_; });
  }

  // True when it is known within the time given whether the folder could be opened.
  bool WaitOpened(std::chrono::milliseconds budget) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, budget, [this] { return opened_.has_value() || done_; });
  }

  // Whether the folder could be opened; empty while the worker has not got that far.
  std::optional<bool> Opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }

  QStringList TakeNames() {
    std::lock_guard lock(mutex_);
    return std::exchange(names_, {});
  }

 private:
  const QString folder_;
  const ListedEntries entries_;
  const NamePatterns patterns_;
  std::atomic<bool> cancelled_{false};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<bool> opened_;
  bool done_ = false;
  QStringList names_;
};

void SortAsListed(QStringList& names) { SortByName(names); }

namespace {
std::shared_ptr<FolderListing> StartListing(const QString& folder, ListedEntries entries,
                                            const NamePatterns& patterns = NamePatterns()) {
  auto job = std::make_shared<FolderListing>(folder, entries, patterns);
  job->future = QtConcurrent::run(ListingPool(), [job] { job->Run(); });
  return job;
}

// Runs `arrived` on the owner's thread once the listing has finished; never after the owner is
// gone.
void WhenFinished(QObject* owner, const std::shared_ptr<FolderListing>& job,
                  std::function<void()> arrived) {
  auto* watcher = new QFutureWatcher<void>();
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner, std::move(arrived));
  watcher->setFuture(job->future);
}

// Draws the folder list as a tree: open folders indented by depth, sub-folders one level deeper.
class FolderRowDelegate : public QStyledItemDelegate {
 public:
  FolderRowDelegate(std::function<int()> openRow, QObject* parent)
      : QStyledItemDelegate(parent), openRow_(std::move(openRow)) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index.row()), 0);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool open = index.row() <= openRow_();
    const QStyle* style = option->widget ? option->widget->style() : nullptr;
    if (style) {
      option->icon = style->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
      option->features |= QStyleOptionViewItem::HasDecoration;
    }
    option->rect.setLeft(option->rect.left() + Indent(index.row()));
  }

 private:
  int Indent(int row) const {
    const int open = openRow_();
    const int depth = row <= open ? row : open + 1;
    return std::min(depth, 8) * 6;  // deep paths would otherwise push names out of the narrow list
  }

  std::function<int()> openRow_;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// NameList

NameList::NameList(QWidget* parent) : QListView(parent), names_(new QStringListModel(this)) {
  setModel(names_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);  // the string list model is editable
  setUniformItemSizes(true);  // many thousand rows lay out without measuring each
}

int NameList::ListCount() const { return names_->rowCount(); }

QString NameList::List(int index) const {
  if (index < 0 || index >= ListCount()) return {};
  return names_->index(index).data().toString();
}

void NameList::SetNames(const QStringList& names) {
  QStringList old = names_->stringList();
  names_->setStringList(names);
  // Freeing a hundred thousand names, made on a listing worker, takes tens of milliseconds.
  if (old.size() >= 1000)
    QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old = {}; });
}

void NameList::AppendNames(const QStringList& names) {
  if (names.isEmpty()) return;
  // One reset for all of them; the current row is kept.
  const int current = CurrentRow();
  names_->setStringList(names_->stringList() + names);
  SetCurrentRow(current);
}

int NameList::CurrentRow() const { return currentIndex().row(); }

void NameList::SetCurrentRow(int row) {
  if (row < 0 || row >= ListCount()) {
    selectionModel()->clear();
    return;
  }
  selectionModel()->setCurrentIndex(names_->index(row), QItemSelectionModel::ClearAndSelect);
}

// ---------------------------------------------------------------------------------------------
// FolderList

FolderList::FolderList(QWidget* parent) : NameList(parent) {
  setItemDelegate(
      new FolderRowDelegate([this] { return static_cast<int>(ancestors_.size()) - 1; }, this));
  connect(this, &QAbstractItemView::clicked, this, [this] { emit Click(); });
  connect(this, &QAbstractItemView::doubleClicked, this, &FolderList::Open);
}

FolderList::~FolderList() {
  if (pending_) pending_->Cancel();
}

QString FolderList::Path() const { return path_; }

bool FolderList::SetPath(const QString& path) {
  if (IsKnownAudioDisc(path)) {
    // An audio disc has no file system: it is a folder of its own, without sub-folders.
    if (pending_) pending_->Cancel();
    pending_.reset();
    const bool changed = path != path_;
    path_ = path;
    ancestors_ = {path};
    ShowFolder({});
    emit Listed();
    if (changed) emit Change();
    return true;
  }
  const QString folder = NormalizedFolder(path);
  if (folder.isEmpty()) return false;
  const std::shared_ptr<FolderListing> job = StartListing(folder, ListedEntries::Folders);
  // Whether a local folder can be read is known at once, also when the action has no wait left
  // for its listing; that wait counts against the action's budget all the same.
  bool done = false;
  {
    const BudgetedWait wait;
    job->WaitOpened(ListingWait());
    done = job->WaitDone(wait.Left());
  }
  const std::optional<bool> opened = job->Opened();
  if (opened.has_value() && !*opened) return false;
  // Opened, or too slow to tell: it becomes the open folder, its sub-folders follow when read.

  if (pending_) pending_->Cancel();
  pending_.reset();
  const bool changed = folder != path_;
  path_ = folder;
  ancestors_ = AncestorsOf(folder);
  ShowFolder(done ? job->TakeNames() : QStringList());
  if (done) {
    emit Listed();
  } else {
    pending_ = job;
    WhenFinished(this, job, [this, job] {
      if (pending_ != job) return;  // superseded by a newer folder
      pending_.reset();
      AppendNames(job->TakeNames());
      emit Listed();
    });
  }
  if (changed) emit Change();
  return true;
}

QString FolderList::HighlightedPath() const { return PathAt(CurrentRow()); }

QString FolderList::PathAt(int row) const {
  if (row < 0 || row >= ListCount()) return {};
  if (row < ancestors_.size()) return ancestors_[row];
  return JoinPath(path_, List(row));
}

bool FolderList::Pending() const { return pending_ != nullptr; }

int FolderList::ListIndex() const { return CurrentRow(); }

void FolderList::SetListIndex(int row) { SetCurrentRow(row); }

void FolderList::ShowFolder(const QStringList& subfolders) {
  QStringList rows;
  rows.reserve(ancestors_.size() + subfolders.size());
  for (const QString& folder : ancestors_)
    rows.append(folder == QLatin1String("/") ? folder : folder.section(QLatin1Char('/'), -1));
  rows.append(subfolders);
  SetNames(rows);
  SetCurrentRow(static_cast<int>(ancestors_.size()) - 1);
}

void FolderList::Open(const QModelIndex& entry) {
  const QString target = PathAt(entry.row());
  if (!target.isEmpty()) SetPath(target);
}

void FolderList::keyPressEvent(QKeyEvent* event) {
  const int key = KeyAscii(event);
  if (key > 0) {
    const QPointer<FolderList> alive(this);
    emit KeyPress(key);
    if (!alive) return;  // the handler closed the window
  }
  QListView::keyPressEvent(event);
}

void FolderList::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  emit GotFocus();
}

// ---------------------------------------------------------------------------------------------
// FileList

FileList::FileList(QWidget* parent) : NameList(parent) {
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FileList::SelectionChanged);
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit DblClick(); });
}

FileList::~FileList() {
  if (pending_) pending_->Cancel();
}

QString FileList::Path() const { return path_; }

void FileList::SetPath(const QString& folder) {
  path_ = NormalizedFolder(folder);
  Relist();
}

QString FileList::Pattern() const { return pattern_; }

void FileList::SetPattern(const QString& patterns) {
  pattern_ = patterns;
  Relist();
}

void FileList::Refresh() { Relist(); }

bool FileList::Pending() const { return pending_ != nullptr; }

void FileList::Relist() {
  if (pending_) pending_->Cancel();
  pending_.reset();
  Fill({});
  if (path_.isEmpty()) return;
  if (IsKnownAudioDisc(path_)) {
    const NamePatterns patterns(pattern_);
    QStringList names;
    for (const QString& name : CdTrackFileNames(KnownAudioDisc()->tracks))
      if (patterns.Matches(name)) names.append(name);
    Fill(names);
    ReportListed();
    return;
  }

  const std::shared_ptr<FolderListing> job =
      StartListing(path_, ListedEntries::Files, NamePatterns(pattern_));
  bool done = false;
  {
    const BudgetedWait wait;
    done = job->WaitDone(wait.Left());
  }
  if (done) {
    Fill(job->TakeNames());
    ReportListed();
    return;
  }
  pending_ = job;
  WhenFinished(this, job, [this, job] {
    if (pending_ != job) return;  // superseded by a newer folder or pattern
    pending_.reset();
    Fill(job->TakeNames());
    ReportListed();
  });
}

void FileList::SetPathSelectingFirst(const QString& folder) {
  SetPath(folder);
  selectFirstWhenListed_ = Pending();
  if (ListCount() >= 1) SetListIndex(0);
}

void FileList::ReportListed() {
  if (selectFirstWhenListed_) {
    selectFirstWhenListed_ = false;
    if (ListCount() >= 1 && ListIndex() < 0) SetListIndex(0);
  }
  emit Listed();
}

void FileList::Fill(const QStringList& names) {
  // A new listing clears the selection without a Click, as changing the old control's path did.
  filling_ = true;
  SetNames(names);
  reported_ = -1;
  filling_ = false;
}

int FileList::ListIndex() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void FileList::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) return;
  SetCurrentRow(index);
}

QString FileList::FileName() const { return List(ListIndex()); }

void FileList::SelectionChanged() {
  if (filling_) return;
  const int now = ListIndex();
  if (now == reported_) return;
  reported_ = now;
  emit Click();
}

void FileList::keyPressEvent(QKeyEvent* event) {
  const int key = KeyAscii(event);
  if (key > 0) {
    const QPointer<FileList> alive(this);
    emit KeyPress(key);
    if (!alive) return;  // the handler closed the window
  }
  QListView::keyPressEvent(event);
}

void FileList::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  emit GotFocus();
}

void OpenBrowserAt(DriveList& drive, FolderList& folders, FileList& files, const QString& folder) {
  drive.SetDrive(QStorageInfo(folder).rootPath());
  folders.SetPath(folder);
  files.SetPath(folder);
}
