#pragma once
#include <QString>
#include <memory>

class RemotePlayer;

// The player on the desktop's session bus: the MPRIS 2.2 media player interfaces, and the
// screensaver kept off while a video plays. Everything about D-Bus stays inside; without a bus
// nothing is offered and nothing is shown.
class DesktopBus {
 public:
  // An empty address means the user's session bus.
  explicit DesktopBus(RemotePlayer& player, const QString& busAddress = QString());
  ~DesktopBus();  // gives back an inhibit still held
  DesktopBus(const DesktopBus&) = delete;
  DesktopBus& operator=(const DesktopBus&) = delete;

  bool IsConnected() const;
  // The well-known name taken on the bus; empty when none.
  QString ServiceName() const;

  // The player's state may have changed: the bus is told what did, and the inhibit is taken or
  // given back. Cheap when nothing changed.
  void Refresh();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
