/*
 * Prints start-up milestones with their time when the environment asks for them. Paint milestones
 * take a detour: an event filter on the widget waits for its first paint event, reports through
 * TraceStartup and then deletes itself.
 */
#include "platform/StartupTrace.h"

#include <QByteArray>
#include <QEvent>
#include <QSet>
#include <QWidget>
#include <cstdio>
#include <time.h>

namespace {
bool Tracing() {
  // Read once, at the first call: setting the variable later changes nothing.
  static const bool tracing = qEnvironmentVariableIsSet("QUARVELINE_TRACE_STARTUP");
  return tracing;
}

class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* widget, const char* milestone) : QObject(widget), milestone_(milestone) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Painted once the paint event has been handled: the filter sees it just before.
    if (event->type() == QEvent::Paint) {
      TraceStartup(milestone_);
      // Deferred, as the filter is still running; a paint before the deletion is dropped as
      // already seen.
      deleteLater();
    }
    return false;
  }

 private:
  const char* milestone_;
};
}  // namespace

void TraceStartup(const char* milestone) {
  if (!Tracing()) return;
  static QSet<QByteArray> seen;
  if (seen.contains(milestone)) return;
  seen.insert(milestone);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // 2 s and 5 ns print as 2000000005.
  std::fprintf(stderr, "quarveline-trace %s %lld\n", milestone,
               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

void TraceFirstPaint(QWidget* widget, const char* milestone) {
  if (!Tracing() || !widget) return;
  widget->installEventFilter(new FirstPaint(widget, milestone));
}
