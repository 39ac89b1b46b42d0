#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a log-out, a kill, Ctrl+C, a closed terminal) reach the program as a
// Qt signal on the user-interface thread, so that it can end as on closing its window. The
// handler itself only writes the signal's number to a pipe: nothing else is safe inside it.
class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Catches the signals from now on, before any Qt object exists: one that comes while the
  // program starts waits in the pipe until an object of this class reads it.
  static void Catch();

  // Reports what was caught and what comes (Catch first, when it has not run yet).
  explicit TerminationSignals(QObject* parent = nullptr);
  // Puts the default actions back.
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 signals:
  void Received(int signalNumber);

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};
