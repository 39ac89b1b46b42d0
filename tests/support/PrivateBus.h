#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// A session bus daemon for one test; gone with the object.
class PrivateBus {
 public:
  PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(kWaitMs)) return;
    while (address_.isEmpty() && daemon_.waitForReadyRead(kWaitMs))
      address_ = QString::fromUtf8(daemon_.readAllStandardOutput()).trimmed();
  }
  ~PrivateBus() {
    daemon_.terminate();
    daemon_.waitForFinished(kWaitMs);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  // Empty when the daemon did not start.
  QString Address() const { return address_; }

 private:
  static constexpr int kWaitMs = 10000;
  QProcess daemon_;
  QString address_;
};

// An X server for one test, on a display number it picks itself; gone with the object.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    if (!server_.waitForStarted(kWaitMs)) return;
    QByteArray number;
    while (!number.endsWith('\n') && server_.waitForReadyRead(kWaitMs))
      number += server_.readAllStandardOutput();
    if (!number.trimmed().isEmpty())
      name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
  }
  ~PrivateDisplay() {
    server_.terminate();
    server_.waitForFinished(kWaitMs);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  // ":N", or empty when the server did not start.
  QString Name() const { return name_; }

 private:
  static constexpr int kWaitMs = 10000;
  QProcess server_;
  QString name_;
};
