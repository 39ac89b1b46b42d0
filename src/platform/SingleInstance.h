#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running copy per user: the first start listens on a local socket in the user's runtime
// folder; a later start hands its names and working folder to it and ends, so that two copies
// never race on the settings file.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Claim {
    First,       // this copy runs and now listens for later starts
    HandedOver,  // a running copy took the names: end this one
    NoAnswer,    // a running copy accepted the connection but never confirmed: end this one
    Alone,       // no socket could be made (no folder for it): run without the hand-over
  };

  // `name` is the socket's file name inside the user's runtime folder (or, where that cannot
  // hold it, the program folder).
  explicit SingleInstance(QString name = DefaultName(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // Hands the names over to a running copy, or becomes the running copy. A socket left by a
  // copy that crashed is removed. Starts at the same moment are put in order by a lock file, so
  // exactly one of them becomes the first.
  Claim ClaimOrHandOver(const QStringList& names, const QString& workingFolder,
                        int answerWaitMs = 10000);

  // Later starts no longer reach this copy (it is ending): the next one becomes the running copy
  // instead of handing its names to a copy that will not open them.
  void StopListening();

  // "quarveline-<uid>-<digest of the program folder>": one copy per user and settings file, so
  // that a portable copy, an installed one and the tests' copies (each with a folder of its own)
  // never take each other's starts.
  static QString DefaultName();
  // The socket's full path.
  QString SocketPath() const;

 signals:
  // A later start's names, relative ones to its working folder.
  void Received(const QStringList& names, const QString& workingFolder);

 private:
  bool Listen();
  void Accept();
  void ReadFrom(QLocalSocket* socket);

  QString name_;
  QLocalServer* server_ = nullptr;
};
