// The scene's time state.
#include "dg/timeControl.h"

#include "dg/callbacks.h"
#include "dg/evaluation.h"
#include "dg/scene.h"

#include <maya/MTime.h>

namespace vnhost {

namespace {

// Keeps the scene's clock in seconds. The current time is not a member here: it lives in the
// outTime slot of time1, so the graph and this class read one value. reset() writes that slot
// directly and sends nothing, while setCurrentSeconds() goes through Evaluation::set and notifies
// only after that succeeded. Frames convert at film rate, 24 a second, so frame 48 is 2 seconds.
double frames(double f)
{
    return MTime(f, MTime::kFilm).as(MTime::kSeconds);
}

} // namespace

TimeControl& TimeControl::instance()
{
    static TimeControl s_control;
    return s_control;
}

void TimeControl::reset()
{
    minSeconds = frames(1);
    maxSeconds = frames(24);
    startSeconds = frames(1);
    endSeconds = frames(48);
    playbackMode = 1;
    playing = false;
    if (Node* node = timeNode()) {
        Attribute* out = node->findAttribute("outTime");
        node->slot(out->index()).number.d[0] = frames(1);
    }
}

Node* TimeControl::timeNode() const
{
    Node* node = Node::from(Scene::instance().findNode("time1"));
    // A node named time1 of another type counts as none, so callers can rely on outTime being
    // there.
    return node && node->type().name == "time" ? node : nullptr;
}

double TimeControl::currentSeconds() const
{
    Node* node = timeNode();
    if (!node)
        return frames(1);
    return node->slot(node->findAttribute("outTime")->index()).number.d[0];
}

MStatus TimeControl::setCurrentSeconds(double seconds)
{
    Node* node = timeNode();
    if (!node)
        return MStatus::kFailure;
    Attribute* out = node->findAttribute("outTime");
    const PlugAddress plug = Evaluation::plugOf(node, out);
    MStatus status
        = Evaluation::set(plug, [&](const Location& l) { l.slot->number.d[0] = seconds; });
    if (!status)
        return status;
    MTime time(seconds, MTime::kSeconds);
    time.setUnit(MTime::uiUnit());
    messages::timeChanged(time);
    return MStatus::kSuccess;
}

} // namespace vnhost
