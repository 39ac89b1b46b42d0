#pragma once
#include <QStringList>

#include "playback/MediaEngine.h"

// An engine for tests: it plays nothing and reports whatever the test sets.
class FakeMediaEngine final : public MediaEngine {
 public:
  void setURL(const QString& target) override {
    url = target;
    urlsSet.append(target);
    state = stateAfterSetURL;
  }
  QString URL() const override { return url; }
  void setEnabled(bool value) override { isEnabled = value; }
  bool enabled() const override { return isEnabled; }
  PlayState playState() const override { return static_cast<PlayState>(state); }
  void stop() override {
    state = Stopped;
    ++stopCalls;
  }
  double currentPosition() const override { return position; }
  void setCurrentPosition(double seconds) override {
    position = seconds;
    positionsSet.append(seconds);
  }

  QString url;
  QStringList urlsSet;  // every target set, in order
  QList<double> positionsSet;
  bool isEnabled = false;
  int state = Undefined;
  int stateAfterSetURL = Transitioning;
  int stopCalls = 0;
  double position = 0;
};
