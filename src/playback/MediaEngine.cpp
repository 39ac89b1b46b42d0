/*
 * Keeps the engine's listeners, which it does not own, and calls them in the order added, on
 * changes and at destruction.
 */
#include "playback/MediaEngine.h"

#include <algorithm>

// The derived engine is already destroyed here, so EngineGone must not call its pure virtual
// methods.
MediaEngine::~MediaEngine() {
  const std::vector<MediaEngineListener*> listeners = listeners_;
  for (MediaEngineListener* listener : listeners) listener->EngineGone();
}

void MediaEngine::AddListener(MediaEngineListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void MediaEngine::RemoveListener(MediaEngineListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void MediaEngine::NotifyChanged() {
  // A listener may remove itself while it is told.
  const std::vector<MediaEngineListener*> listeners = listeners_;
  // A listener added meanwhile is missing from the copy and waits for the next change.
  for (MediaEngineListener* listener : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
      listener->EngineChanged();
}
