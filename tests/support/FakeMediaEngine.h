#pragma once
#include <QStringList>

#include "playback/MediaEngine.h"

// An engine for tests: it plays nothing and reports whatever the test sets.
class FakeMediaEngine final : public MediaEngine {
 public:
  void setURL(const QString& target) override {
    if (!preOpened.isEmpty()) (target == preOpened ? handedOver : dropped).append(preOpened);
    preOpened.clear();
    url = target;
    urlsSet.append(target);
    state = stateAfterSetURL;
  }
  QString URL() const override { return url; }
  // Opened ahead, as a real engine keeps it: unseen until the same target is set.
  void preOpen(const QString& target) override {
    if (preOpened.isEmpty() && state == Undefined) preOpened = target;
  }
  void dropPreOpened() override {
    if (!preOpened.isEmpty()) dropped.append(preOpened);
    preOpened.clear();
  }
  void setEnabled(bool value) override { isEnabled = value; }
  bool enabled() const override { return isEnabled; }
  PlayState playState() const override { return static_cast<PlayState>(state); }
  void stop() override {
    dropPreOpened();
    state = Stopped;
    ++stopCalls;
  }
  double currentPosition() const override { return position; }
  QString startError() const override { return startFailure; }
  void setCurrentPosition(double seconds) override {
    position = seconds;
    positionsSet.append(seconds);
  }

  QString url;
  QString preOpened;       // opened ahead and not yet taken or dropped
  QStringList handedOver;  // opened ahead, then set: played from there
  QStringList dropped;     // opened ahead, then forgotten
  QStringList urlsSet;     // every target set, in order
  QList<double> positionsSet;
  bool isEnabled = false;
  int state = Undefined;
  int stateAfterSetURL = Transitioning;
  int stopCalls = 0;
  double position = 0;
  QString startFailure;  // what startError reports
};
