// The scene's time state behind MAnimControl and the time1 node.
#pragma once

#include <maya/MStatus.h>

namespace vnhost {

class Node;

/// Current time, playback and animation ranges (seconds) and playback mode. The current time is
/// the value of time1.outTime.
class TimeControl {
public:
    static TimeControl& instance();

    /// Back to a new scene's state (time 1, range 1..24, animation 1..48, loop), without
    /// messages.
    void reset();
    double currentSeconds() const;
    /// Sets time1.outTime, dirties what depends on it, then sends the time-change messages and
    /// the "timeChanged" event.
    MStatus setCurrentSeconds(double seconds);

    double minSeconds = 0, maxSeconds = 0, startSeconds = 0, endSeconds = 0;
    int playbackMode = 1;
    bool playing = false;

    /// The time1 node, or null when there is none.
    Node* timeNode() const;
};

} // namespace vnhost
