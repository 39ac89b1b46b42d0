#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <sys/un.h>
#include <unistd.h>

#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"

namespace {
constexpr quint32 kMagic = 0x51564C31;  // "QVL1"
constexpr char kAnswer = 'K';
constexpr int kConnectWaitMs = 1000;
constexpr int kLockWaitMs = 10000;
// The message of a later start: a few names and a folder. Anything longer is no start of ours.
constexpr qint64 kLargestMessage = 1 << 20;

// The user's runtime folder where it can hold the socket (a folder the user can write, deep enough
// for a socket's name); else the program folder, which every copy on that settings file shares,
// so that the hand-over still holds them to one.
QString SocketFolder(const QString& name) {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  for (const QString& folder : {runtime, ProgramFolder()}) {
    const QByteArray socket = FileNameBytes(QDir(folder).filePath(name));
    if (!folder.isEmpty() && IsFolderPath(folder) &&
        ::access(FileNameBytes(folder).constData(), W_OK | X_OK) == 0 &&
        static_cast<size_t>(socket.size()) < sizeof(sockaddr_un::sun_path))
      return folder;
  }
  return {};
}

QByteArray Message(const QStringList& names, const QString& workingFolder) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << workingFolder << names;
  return bytes;
}
}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() { StopListening(); }

QString SingleInstance::DefaultName() {
  const QByteArray folder = FileNameBytes(AbsolutePathIn(CurrentFolder(), ProgramFolder()));
  const QByteArray digest =
      QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(12);
  return QStringLiteral("quarveline-%1-%2")
      .arg(static_cast<qulonglong>(::getuid()))
      .arg(QString::fromLatin1(digest));
}

QString SingleInstance::SocketPath() const {
  const QString folder = SocketFolder(name_);
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name_);
}

SingleInstance::Claim SingleInstance::ClaimOrHandOver(const QStringList& names,
                                                      const QString& workingFolder,
                                                      int answerWaitMs) {
  const QString path = SocketPath();
  if (path.isEmpty()) return Claim::Alone;
  // Between a failed connection and the listen, a second start could remove this start's fresh
  // socket and listen itself; the lock makes the two steps one.
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.setStaleLockTime(
      0);  // a lock whose owner is gone is stale; a live owner never holds it long
  const bool locked = lock.tryLock(kLockWaitMs);

  QLocalSocket socket;
  socket.connectToServer(path);
  if (socket.waitForConnected(kConnectWaitMs)) {
    if (locked) lock.unlock();
    socket.write(Message(names, workingFolder));
    socket.flush();
    const bool answered =
        socket.waitForReadyRead(answerWaitMs) && socket.read(1) == QByteArray(1, kAnswer);
    socket.disconnectFromServer();
    return answered ? Claim::HandedOver : Claim::NoAnswer;
  }
  // Nobody listens: a socket file left there is a crashed copy's.
  QLocalServer::removeServer(path);
  return Listen() ? Claim::First : Claim::Alone;
}

void SingleInstance::StopListening() {
  if (!server_) return;
  server_->close();  // removes the socket file
  delete server_;
  server_ = nullptr;
}

bool SingleInstance::Listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(SocketPath())) {
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
  return true;
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    if (socket->bytesAvailable() > 0) ReadFrom(socket);
  }
}

void SingleInstance::ReadFrom(QLocalSocket* socket) {
  // Anything that does not start like a start's message, or never ends, is no start of ours.
  QByteArray head;
  QDataStream(&head, QIODevice::WriteOnly) << kMagic;
  const QByteArray start = socket->peek(head.size());
  if (!head.startsWith(start) || socket->bytesAvailable() > kLargestMessage) {
    socket->abort();
    return;
  }
  QDataStream in(socket);
  in.setVersion(QDataStream::Qt_6_0);
  in.startTransaction();
  quint32 magic = 0;  // checked above
  QString workingFolder;
  QStringList names;
  in >> magic >> workingFolder >> names;
  if (!in.commitTransaction()) return;  // the rest is still on its way
  socket->write(QByteArray(1, kAnswer));
  socket->flush();
  socket->disconnectFromServer();
  emit Received(names, workingFolder);
}
