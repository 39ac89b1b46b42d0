// Linked into the ThreadSanitizer build of the tests only. Debian's Qt is not built with the
// sanitizer: the mutexes and atomics inside libQt6Core that hand a QtConcurrent task to a pooled
// thread, and its future back, are invisible to it, so every task would be reported as racing
// with the code that made it. These definitions take the place of Qt's own (which they call) and
// tell the sanitizer about exactly those hand-offs; every other access stays checked.
#include <QFutureInterfaceBase>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
}

namespace {
// Qt's own definition of what is defined here.
template <typename Fn>
Fn Real(const char* symbol) {
  void* found = ::dlsym(RTLD_NEXT, symbol);
  if (found == nullptr) {
    std::fprintf(stderr, "libQt6Core has no %s\n", symbol);
    std::abort();
  }
  return reinterpret_cast<Fn>(found);
}

// Synchronisation points of a future, shared by the task's promise and every copy of the future:
// addresses inside its private data that Qt never locks, so that they meet no mutex of its own.
enum class Point { kStarted = 1, kFinished = 2, kReleased = 3 };
void* At(const void* d, Point point) {
  return static_cast<char*>(const_cast<void*>(d)) + static_cast<int>(point);
}
}  // namespace

// The task is queued after this: what its maker did before comes first.
void QFutureInterfaceBase::reportStarted() {
  static const auto real =
      Real<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase13reportStartedEv");
  __tsan_release(At(d, Point::kStarted));
  real(this);
}

// The first thing a pooled task does.
bool QFutureInterfaceBase::isCanceled() const {
  static const auto real =
      Real<bool (*)(const QFutureInterfaceBase*)>("_ZNK20QFutureInterfaceBase10isCanceledEv");
  __tsan_acquire(At(d, Point::kStarted));
  return real(this);
}

// The task's work comes before whatever learns that it has finished.
void QFutureInterfaceBase::reportFinished() {
  static const auto real =
      Real<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase14reportFinishedEv");
  __tsan_release(At(d, Point::kFinished));
  real(this);
}

bool QFutureInterfaceBase::isFinished() const {
  static const auto real =
      Real<bool (*)(const QFutureInterfaceBase*)>("_ZNK20QFutureInterfaceBase10isFinishedEv");
  const bool finished = real(this);
  if (finished) __tsan_acquire(At(d, Point::kFinished));
  return finished;
}

void QFutureInterfaceBase::waitForFinished() {
  static const auto real =
      Real<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
  real(this);
  __tsan_acquire(At(d, Point::kFinished));
}

// The reference count of the results: the last owner, which destroys them, comes after every
// other.
bool QFutureInterfaceBase::derefT() const noexcept {
  static const auto real =
      Real<bool (*)(const QFutureInterfaceBase*)>("_ZNK20QFutureInterfaceBase6derefTEv");
  __tsan_release(At(d, Point::kReleased));
  const bool referenced = real(this);
  if (!referenced) __tsan_acquire(At(d, Point::kReleased));
  return referenced;
}
