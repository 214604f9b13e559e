// Pull evaluation, value storage access and dirty propagation.
#include "dg/evaluation.h"

#include "base/output.h"
#include "dg/callbacks.h"
#include "dg/dataAccess.h"
#include "dg/timeControl.h"

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MPlugArray.h>
#include <maya/MPxTransform.h>
#include <maya/MTime.h>

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace vnhost {

bool detail::g_timedContext = false;

namespace {

/// An internal attribute, or a packed child of one: its value comes from getInternalValue on
/// every read, so a clean stored value is never taken as it is.
bool answersInternally(const Attribute* attribute)
{
    return attribute->flags.internal
        || (attribute->component() >= 0 && attribute->parent()
            && attribute->parent()->flags.internal);
}

// The time of the timed context plugs are read in when none is given.
double g_timeSeconds = 0.0;

// One top-level evaluation and the evaluations nested in it (computes reading their inputs).
struct Session {
    int depth = 0;
    bool cycleReported = false;
    unsigned int mark = 0; ///< visit marks of the current upstream walk
};
Session g_session;

// The plugs being evaluated, outermost first, for cycle reports.
struct Active {
    PlugAddress plug;
    Slot* slot;
};
std::vector<Active> g_active;

unsigned char maskOf(const Location& location)
{
    return location.component >= 0 ? static_cast<unsigned char>(1u << location.component)
                                   : Slot::kAllDirty;
}

// Whether a plug whose value lies in a slot not made yet is a missing element of a
// top-level array: the array has no elements until its slot is made.
bool missingElement(const PlugAddress& plug)
{
    const Attribute* attribute = plug.attribute;
    const Attribute* target = attribute->component() >= 0 ? attribute->parent() : attribute;
    return target->flags.array && plug.count > 0;
}

unsigned char maskOf(const PlugAddress& plug)
{
    const int component = plug.attribute->component();
    return component >= 0 ? static_cast<unsigned char>(1u << component) : Slot::kAllDirty;
}

void notifyElementAdded(Node& node, Attribute* array, const PlugAddress& plug, int depth)
{
    if (node.callbackCount <= 0)
        return;
    PlugAddress element;
    element.node = &node;
    element.attribute = array;
    element.count = static_cast<unsigned char>(depth);
    for (int k = 0; k < depth; ++k)
        element.indices[k] = plug.indices[k];
    MPlug p = PlugAccess::plug(element);
    messages::attributeChanged(node, MNodeMessage::kAttributeArrayAdded, p, p);
}

void reportCycle(const std::vector<PlugAddress>& upstreamPath)
{
    // upstreamPath runs against the flow of data from the plug where the cycle closes.
    if (g_session.cycleReported || upstreamPath.empty())
        return;
    g_session.cycleReported = true;
    const std::string closing = upstreamPath.front().name(true, true);
    std::string path = closing;
    // A long cycle names its first and last plugs only: the whole of one through thousands of
    // nodes would be a warning of megabytes.
    constexpr size_t kNamedAtEachEnd = 16;
    const size_t between = upstreamPath.size() - 1;
    size_t at = 0;
    for (auto it = upstreamPath.rbegin(); it != upstreamPath.rend() - 1; ++it, ++at) {
        if (between > 2 * kNamedAtEachEnd && at == kNamedAtEachEnd) {
            path += " -> ... " + std::to_string(between - 2 * kNamedAtEachEnd) + " more";
            it += static_cast<long>(between - 2 * kNamedAtEachEnd - 1);
            at += between - 2 * kNamedAtEachEnd - 1;
            continue;
        }
        path += " -> " + it->name(true, true);
    }
    path += " -> " + closing;
    output::warning("Cycle on '" + closing + "' may not evaluate as expected (" + path + ").");
}

// Marks everything stored below a slot dirty (array elements and their slots).
void markAll(Slot& slot)
{
    slot.state().dirty = Slot::kAllDirty;
    if (!slot.elements)
        return;
    for (auto& element : slot.elements->items) {
        markAll(element->value);
        for (Slot& s : element->slots)
            markAll(s);
    }
}

void cleanAll(Slot& slot)
{
    slot.state().dirty = 0;
    if (!slot.elements)
        return;
    for (auto& element : slot.elements->items) {
        cleanAll(element->value);
        for (Slot& s : element->slots)
            cleanAll(s);
    }
}

template <typename Visit>
void forSubtree(const PlugAddress& plug, Storage* storage, const Location& location, Visit&& visit)
{
    visit(*location.slot, location.component);
    if (location.component >= 0 || location.slot->elements)
        return; // a packed component, or an array (its elements are in the slot)
    Attribute* attribute = plug.attribute;
    if (attribute->isPacked())
        return;
    for (const auto& child : attribute->children()) {
        PlugAddress childPlug = Evaluation::childOf(plug, child.get());
        Location childLocation = Evaluation::locate(childPlug, storage, false);
        if (childLocation)
            forSubtree(childPlug, storage, childLocation, visit);
    }
}

bool isTime(const Attribute* attribute)
{
    return attribute->kind() == Attribute::Kind::Unit
        && attribute->unitType() == MFnUnitAttribute::kTime;
}

bool isTimeOutput(const Node& node, const Attribute* attribute)
{
    // The name first: finding the time node looks it up by name.
    return attribute->longName() == "outTime" && &node == TimeControl::instance().timeNode();
}

Evaluation::BaseCompute g_baseCompute = nullptr;

MStatus callCompute(Node& node, const PlugAddress& plug, Storage* storage)
{
    MPxNode* user = node.userNode();
    if (!user)
        return MStatus::kUnknownParameter;
    MDataBlock block(&node, storage);
    const MPlug mplug = PlugAccess::borrowed(plug);
    try {
        const MStatus status = user->compute(mplug, block);
        if (status == MStatus::kUnknownParameter && g_baseCompute)
            return g_baseCompute(*user, mplug, block);
        return status;
    } catch (const std::exception& e) {
        output::error("compute of '" + plug.name() + "' threw: " + e.what());
    } catch (...) {
        output::error("compute of '" + plug.name() + "' threw an exception.");
    }
    return MStatus::kFailure;
}

/// Calls the compute for `asked`, then for each parent in turn while the node answers that it
/// does not compute the plug; `asked` ends at the plug the last call was for.
MStatus computeOrParent(Node& node, PlugAddress& asked, Storage* storage)
{
    while (true) {
        const MStatus status = callCompute(node, asked, storage);
        if (status != MStatus::kUnknownParameter)
            return status;
        PlugAddress up = Evaluation::parentOf(asked);
        if (up.isNull())
            return status;
        asked = up;
    }
}

// Whether a dirty value of the plug comes from compute: something affects it, or it is an
// output (not writable) that a node dirties itself (setDependentsDirty, host nodes).
bool isComputed(const PlugAddress& plug)
{
    for (const Attribute* a = plug.attribute; a; a = a->parent())
        if (a->isAffected() || !a->flags.writable)
            return true;
    return false;
}

Location evaluateOne(const PlugAddress& plug, Storage* storage, Location location);

Location evaluateOne(const PlugAddress& plug, Storage* storage)
{
    return evaluateOne(plug, storage, Evaluation::locate(plug, storage, false));
}

Location evaluateNested(const PlugAddress& plug, Storage* storage)
{
    Location location = Evaluation::locate(plug, storage, false);
    if (location && !(location.slot->dirty() & maskOf(location))
        && !answersInternally(plug.attribute))
        return location;
    return evaluateOne(plug, storage, location);
}

// After a compute, inputs it did not read may still be dirty while its output is clean: a
// later change upstream would then stop at them and never reach the output. Evaluating them
// keeps "clean downstream implies clean upstream". A timed context's storage serves one
// evaluation and is never dirtied again, so there only what the computes read is pulled (an
// animation curve's keys, say, are not copied and evaluated for every timed read).
void settleInputs(const PlugAddress& computed, Storage* storage)
{
    if (storage)
        return;
    Node& node = *computed.node;
    const std::vector<int>& inputs = node.type().affectedBy(computed.attribute->index());
    for (int index : inputs) {
        PlugAddress input
            = Evaluation::related(computed, node.attribute(static_cast<size_t>(index)));
        if (input.isNull())
            continue;
        if (const Slot* initial = Evaluation::unmadeDefault(input))
            if (missingElement(input) || !(initial->dirty() & maskOf(input)))
                continue;
        Location location = Evaluation::locate(input, storage, false);
        if (location && (location.slot->dirty() & maskOf(location))
            && !(location.slot->state().evaluating & maskOf(location)))
            evaluateOne(input, storage, location);
    }
}

// Evaluates a dirty plug; `source` is the source of a connection into exactly this plug, or null.
void evaluateDirty(
    const PlugAddress& plug, const Location& location, Storage* storage, const PlugAddress* source)
{
    Node& node = *plug.node;
    Attribute* attribute = plug.attribute;

    // A destination takes its value from the source.
    if (source) {
        g_active.push_back({plug, location.slot});
        Evaluation::transfer(*source, storage, plug);
        g_active.pop_back();
        return;
    }

    if (isComputed(plug)) {
        PlugAddress asked = plug;
        const MStatus status = computeOrParent(node, asked, storage);
        // Success, failure or no compute at all: the plug is clean now (a failed or unknown
        // compute keeps the stored value).
        const PlugAddress& cleaned = status == MStatus::kUnknownParameter ? plug : asked;
        Location done = Evaluation::locate(cleaned, storage, false);
        if (done)
            forSubtree(cleaned, storage, done, [](Slot& s, int component) {
                if (component >= 0)
                    s.state().dirty &= static_cast<unsigned char>(~(1u << component));
                else
                    cleanAll(s);
            });
        // The compute may have rebuilt the array this plug lives in: find its slot again.
        if (location.component >= 0)
            if (Location again = Evaluation::locate(plug, storage, false))
                again.slot->state().dirty &= static_cast<unsigned char>(~maskOf(again));
        settleInputs(cleaned, storage);
        return;
    }

    // A container that is neither connected nor computed: evaluate what is dirty below it.
    if (location.slot->elements) {
        for (size_t i = 0; i < location.slot->elements->items.size(); ++i) {
            Element& element = *location.slot->elements->items[i];
            PlugAddress elementPlug = Evaluation::elementOf(plug, element.logical);
            evaluateNested(elementPlug, storage);
            if (!attribute->isPacked())
                for (const auto& child : attribute->children())
                    evaluateNested(Evaluation::childOf(elementPlug, child.get()), storage);
        }
    } else if (location.component < 0) {
        for (const auto& child : attribute->children())
            evaluateNested(Evaluation::childOf(plug, child.get()), storage);
    }
    // Evaluating what is below may have rebuilt the array this plug lives in.
    if (Location again = Evaluation::locate(plug, storage, false))
        again.slot->state().dirty &= static_cast<unsigned char>(~maskOf(again));
}

// Evaluates the plug, whose location (or a null one for a missing element) the caller found.
Location evaluateOne(const PlugAddress& plug, Storage* storage, Location location)
{
    Node& node = *plug.node;
    Attribute* attribute = plug.attribute;
    // An internal attribute answers through getInternalValue; so does a packed child of one,
    // through its parent's value.
    Attribute* internalOwner = attribute->flags.internal ? attribute
        : answersInternally(attribute)                   ? attribute->parent()
                                                         : nullptr;
    if (!location) {
        // A missing element is made when something will give it a value (a compute, a
        // connection, or the node's getInternalValue).
        PlugAddress source, destination;
        if (isComputed(plug) || (internalOwner && node.userNode())
            || Evaluation::incomingConnection(plug, &source, &destination))
            location = Evaluation::locate(plug, storage, true);
        if (!location)
            return location;
    }
    if (storage && isTimeOutput(node, attribute)) {
        location.slot->number.d[0] = storage->timeSeconds();
        location.slot->state().dirty = 0;
        return location;
    }
    if (internalOwner && node.userNode()) {
        PlugAddress ownerPlug = plug;
        ownerPlug.attribute = internalOwner;
        const Location ownerLocation
            = internalOwner == attribute ? location : Evaluation::locate(ownerPlug, storage, true);
        bool answered = false;
        if (ownerLocation) {
            MDataHandle handle = HandleAccess::handle(&node, storage, internalOwner, ownerLocation);
            try {
                answered = node.userNode()->getInternalValue(PlugAccess::plug(ownerPlug), handle);
            } catch (...) {
                output::error("getInternalValue of '" + ownerPlug.name() + "' threw an exception.");
            }
        }
        if (answered) {
            location.slot->state().dirty &= static_cast<unsigned char>(~maskOf(location));
            return location;
        }
    }
    const unsigned char mask = maskOf(location);
    if (!(location.slot->dirty() & mask))
        return location;
    if (location.slot->state().evaluating & mask) {
        // Met again while it is being evaluated: a cycle, unless a compute is reading its own
        // node's value (no connection on the way), which just gets the stored value.
        auto it = std::find_if(g_active.begin(), g_active.end(),
            [&](const Active& a) { return a.slot == location.slot; });
        std::vector<PlugAddress> path;
        bool throughConnection = false;
        for (auto a = it; a != g_active.end(); ++a) {
            path.push_back(a->plug);
            if (a->plug.node != &node)
                throughConnection = true;
        }
        if (throughConnection)
            reportCycle(path);
        return location;
    }
    // A plug inside a connected destination takes its value with the whole destination.
    PlugAddress source, destination;
    const bool incoming = Evaluation::incomingConnection(plug, &source, &destination);
    if (incoming && destination != plug) {
        evaluateNested(destination, storage);
        return Evaluation::locate(plug, storage, false);
    }
    // A packed compound evaluated through its components guards each component instead.
    const bool throughComponents
        = attribute->isPacked() && location.component < 0 && !isComputed(plug) && !incoming;
    const unsigned char guard = throughComponents ? 0 : mask;
    location.slot->state().evaluating |= guard;
    // A top-level slot stays where it is unless a dynamic attribute is removed meanwhile; a slot
    // inside an array element may move when elements are added.
    const unsigned int slotsBefore = node.slotsVersion();
    g_active.push_back({plug, location.slot});
    evaluateDirty(plug, location, storage, incoming ? &source : nullptr);
    g_active.pop_back();
    const bool unmoved = !location.element && (storage || node.slotsVersion() == slotsBefore);
    Location after = unmoved ? location : Evaluation::locate(plug, storage, false);
    // A slot that is gone (its element was removed meanwhile) has no guard left to clear.
    if (after)
        after.slot->state().evaluating &= static_cast<unsigned char>(~guard);
    return after;
}

// The dirty plugs a plug's value depends on directly.
void dependencies(const PlugAddress& plug, Storage* storage, const Location& location,
    std::vector<PlugAddress>& out)
{
    Node& node = *plug.node;
    PlugAddress source, destination;
    if (Evaluation::incomingConnection(plug, &source, &destination)) {
        out.push_back(destination == plug ? source : destination);
        return;
    }
    if (isComputed(plug)) {
        for (const Attribute* a = plug.attribute; a; a = a->parent())
            for (int index : node.type().affectedBy(a->index())) {
                PlugAddress input
                    = Evaluation::related(plug, node.attribute(static_cast<size_t>(index)));
                if (!input.isNull())
                    out.push_back(input);
            }
        return;
    }
    if (location.slot->elements) {
        for (const auto& element : location.slot->elements->items)
            out.push_back(Evaluation::elementOf(plug, element->logical));
    } else if (location.component < 0) {
        for (const auto& child : plug.attribute->children())
            out.push_back(Evaluation::childOf(plug, child.get()));
    }
}

// The work lists of an upstream walk. They are kept between walks (see WalkBuffers) so that a
// long dirty region does not allocate and fault in fresh pages on every evaluation. They hold
// only dirty plugs, each with its location, and a frame names its plug by its place in `deps`:
// a long region's walk then stays small enough for the caches.
struct UpstreamWalk {
    struct Dep {
        PlugAddress plug;
        Location location;
    };
    struct Frame {
        Slot* slot;
        size_t plug; ///< this frame's plug in `deps`, or kRoot
        size_t begin, end, next;
    };
    static constexpr size_t kRoot = static_cast<size_t>(-1);
    std::vector<PlugAddress> order;
    /// The walk met a plug again while walking it (a cycle).
    bool metAgain = false;
    std::vector<Dep> deps;
    std::vector<PlugAddress> found; ///< scratch: the dependencies of one plug
    std::vector<Frame> stack;
};

// Lends the kept work lists to one walk and takes them back afterwards; a walk that starts while
// they are lent (it cannot today: only the top-level evaluation walks) gets fresh ones.
class WalkBuffers {
public:
    WalkBuffers() { std::swap(m_walk, kept()); }
    ~WalkBuffers()
    {
        m_walk.order.clear();
        m_walk.deps.clear();
        m_walk.found.clear();
        m_walk.stack.clear();
        std::swap(m_walk, kept());
    }
    WalkBuffers(const WalkBuffers&) = delete;
    WalkBuffers& operator=(const WalkBuffers&) = delete;
    UpstreamWalk& walk() { return m_walk; }

private:
    static UpstreamWalk& kept()
    {
        static UpstreamWalk walk;
        return walk;
    }
    UpstreamWalk m_walk;
};

// Walks the dirty region upstream of `root` with an explicit stack and fills `walk.order` with
// its plugs deepest first (root excluded): evaluating them in that order means no compute has to
// pull a long chain through nested calls.
void upstreamOrder(const PlugAddress& root, Storage* storage, UpstreamWalk& walk)
{
    using Frame = UpstreamWalk::Frame;
    std::vector<PlugAddress>& order = walk.order;
    std::vector<UpstreamWalk::Dep>& deps = walk.deps;
    std::vector<Frame>& stack = walk.stack;
    // Marks: onStack = 2*mark, done = 2*mark + 1 (mark grows by one per walk).
    const unsigned int onStack = 2 * (++g_session.mark);
    const unsigned int done = onStack + 1;

    auto plugOf = [&](const Frame& frame) -> const PlugAddress& {
        return frame.plug == UpstreamWalk::kRoot ? root : deps[frame.plug].plug;
    };
    // Nothing is evaluated while the walk runs, so a dependency that is clean now is clean when
    // its turn comes: only the dirty ones are kept.
    auto push = [&](size_t plugIndex, const PlugAddress& plug, const Location& location) {
        Frame frame{location.slot, plugIndex, deps.size(), 0, 0};
        walk.found.clear();
        dependencies(plug, storage, location, walk.found);
        for (const PlugAddress& dep : walk.found) {
            // In a timed context only what a compute reads is pulled: stored values that depend
            // on nothing upstream (an animation curve's keys) are left to be read on demand.
            if (storage && Storage::holdsStoredValues(*dep.node, *dep.attribute))
                continue;
            // A slot not made yet that starts clean (a value at its default) needs nothing.
            if (!storage)
                if (const Slot* initial = Evaluation::unmadeDefault(dep))
                    if (missingElement(dep) || !(initial->dirty() & maskOf(dep)))
                        continue;
            Location at = Evaluation::locate(dep, storage, false);
            if (at && (at.slot->dirty() & maskOf(at)))
                deps.push_back({dep, at});
        }
        frame.end = deps.size();
        frame.next = frame.begin;
        location.slot->state().mark = onStack;
        stack.push_back(frame);
    };
    walk.metAgain = false;
    Location rootLocation = Evaluation::locate(root, storage, false);
    if (!rootLocation)
        return;
    push(UpstreamWalk::kRoot, root, rootLocation);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.end) {
            const size_t index = top.next++;
            const Location location = deps[index].location;
            if (location.slot->state().mark == done)
                continue;
            if (location.slot->state().mark == onStack) {
                walk.metAgain = true;
                std::vector<PlugAddress> path;
                auto it = std::find_if(stack.begin(), stack.end(),
                    [&](const Frame& f) { return f.slot == location.slot; });
                for (; it != stack.end(); ++it)
                    path.push_back(plugOf(*it));
                bool throughConnection = false;
                for (const PlugAddress& p : path)
                    if (p.node != path.front().node)
                        throughConnection = true;
                if (throughConnection)
                    reportCycle(path);
                continue;
            }
            const PlugAddress dep = deps[index].plug;
            push(index, dep, location);
        } else {
            Frame finished = top;
            stack.pop_back();
            finished.slot->state().mark = done;
            if (!stack.empty())
                order.push_back(plugOf(finished));
            deps.resize(finished.begin);
        }
    }
}

// A recorded pull region: the depth-first walk upstreamOrder() makes from one plug, written
// down once for the whole region upstream (clean or dirty) as a tree in walk order, so that
// pulling the plug again finds the dirty part by reading dirty flags along a list instead of
// listing each plug's dependencies, searching connection lists and locating every plug.
//
// Each step is a dependency the walk meets: kVisit the first time its slot is met (the steps
// below it, up to `end`, are what the walk goes on to from it), kSeen when met again after its
// walk finished, kCycle when met again while it is being walked. Replaying keeps the walk's
// rule that only dirty dependencies are followed: a clean step is skipped with everything below
// it. The walk's order is the post-order of the dirty steps taken. Where replaying cannot tell
// what the walk would do (a dirty step met again whose first visit was skipped, which only
// happens when a dirty value lies upstream of a clean one, or a dirty cycle, which the walk
// reports) the walk itself runs. A region holds while the graph epoch stays the same; it is
// only used for the normal context.
//
// Evaluating a step the region knows more about needs no call: a stored container (no
// connection, no compute, nothing internal) whose dependencies are all clean by its turn only
// has its own flag left to clear, a connection destination of a plain number takes the
// number of its source, the step below it, once that is clean, and a computed top-level value
// calls its compute without finding again what the region knows (its slot, that no
// connection feeds it, that it is not internal). Anything else, or the same after the graph
// changed, is evaluated as the walk's order would.
struct PullStep {
    enum Kind : unsigned char { kVisit, kSeen, kCycle };
    enum Action : unsigned char {
        kEvaluate, ///< evaluateOne()
        kContainer, ///< clean the flag once the steps directly below are clean
        kCopy, ///< copy the number of the step below (the source), once clean
        kCompute ///< computeStep(): evaluateOne() of a computed top-level value
    };
    Slot* slot;
    /// The slot's state: what the first pass and the flag checks read, in the plane of states
    /// (the slot's own lines are only needed for its value).
    SlotState* state;
    /// The step after this one and everything below it: for kVisit the step after the last one
    /// below it, for the others the next step (so a walk over siblings just follows `end`).
    unsigned int end;
    unsigned char mask;
    Kind kind;
    Action action;
    bool internal : 1; ///< answersInternally(): evaluated even when clean
    bool seenAgain : 1; ///< kVisit: a kSeen step of the same slot follows (it needs the mark)
};

struct PullRegion {
    enum class State : unsigned char { kSeen, kRecorded, kWalked };
    unsigned long epoch = 0;
    State state = State::kSeen;
    std::vector<PullStep> steps; ///< step 0 is the pulled plug
    std::vector<PlugAddress> plugs; ///< by step
    std::vector<Location> locations; ///< by step
    size_t walked = 0; ///< plugs the last walk from this plug evaluated
    size_t givenUpAt = 0; ///< the step count at which the last recording stopped, or 0
};

// A region much larger than its dirty part (a deformer's every delta upstream of the one
// weight an animator drags) costs more to record than walks cost: a recording stops past
// eight times what the last walk evaluated (and past a bound), and is tried again only once
// the walks grow near it.
constexpr size_t kMaxPullSteps = 1u << 20;
constexpr size_t kPullStepsPerWalked = 8;
constexpr size_t kMinPullSteps = 4096;

// A plain number: what the quick copy of a connection handles.
bool plainNumber(const PlugAddress& plug, const Location& location)
{
    const Attribute* attribute = plug.attribute;
    return location.component < 0 && !location.slot->elements && !location.slot->heavy
        && attribute->children().empty() && !answersInternally(attribute)
        && componentCount(location.slot->type) > 0 && location.slot->type != ValueType::Addr;
}

// How the finished kVisit step `index` of a region being recorded can be evaluated (see
// PullStep).
PullStep::Action pullAction(const PullRegion& region, size_t index)
{
    const PlugAddress& plug = region.plugs[index];
    const Location& location = region.locations[index];
    Attribute* attribute = plug.attribute;
    if (answersInternally(attribute))
        return PullStep::kEvaluate;
    PlugAddress source, destination;
    if (Evaluation::incomingConnection(plug, &source, &destination)) {
        const size_t below = index + 1;
        if (destination == plug && below < region.steps[index].end && region.plugs[below] == source
            && plainNumber(plug, location) && plainNumber(source, region.locations[below])
            && location.slot->type == region.locations[below].slot->type
            && isTime(attribute) == isTime(source.attribute))
            return PullStep::kCopy;
        return PullStep::kEvaluate;
    }
    if (isComputed(plug))
        return location.component < 0 && !location.element ? PullStep::kCompute
                                                           : PullStep::kEvaluate;
    // The container's own evaluation goes over its elements (and their children, for an array
    // of compounds, which lie below the elements here) or its children.
    if (location.slot->elements && !attribute->children().empty() && !attribute->isPacked())
        return PullStep::kEvaluate;
    for (size_t j = index + 1; j < region.steps[index].end; j = region.steps[j].end)
        if (answersInternally(region.plugs[j].attribute))
            return PullStep::kEvaluate;
    return PullStep::kContainer;
}

// Records the region upstream of `root` (normal context); false when it has more than `limit`
// steps or the root has no value.
bool recordPull(const PlugAddress& root, PullRegion& region, size_t limit)
{
    region.steps.clear();
    region.plugs.clear();
    region.locations.clear();
    Location rootLocation = Evaluation::locate(root, nullptr, false);
    if (!rootLocation)
        return false;
    const unsigned int onStack = 2 * (++g_session.mark);
    const unsigned int done = onStack + 1;
    struct Dep {
        PlugAddress plug;
        Location location;
    };
    struct Frame {
        size_t step;
        size_t begin, end, next;
    };
    std::vector<Dep> deps;
    std::vector<Frame> stack;
    std::vector<PlugAddress> found;
    auto add = [&](const PlugAddress& plug, const Location& location, PullStep::Kind kind) {
        const auto next = static_cast<unsigned int>(region.steps.size() + 1);
        region.steps.push_back({location.slot, &location.slot->state(), next, maskOf(location),
            kind, PullStep::kEvaluate, answersInternally(plug.attribute), false});
        region.plugs.push_back(plug);
        region.locations.push_back(location);
        return region.steps.size() - 1;
    };
    auto expand = [&](size_t step) {
        Frame frame{step, deps.size(), 0, 0};
        found.clear();
        dependencies(region.plugs[step], nullptr, region.locations[step], found);
        for (const PlugAddress& dep : found)
            if (Location at = Evaluation::locate(dep, nullptr, false))
                deps.push_back({dep, at});
        frame.end = deps.size();
        frame.next = frame.begin;
        region.locations[step].slot->state().mark = onStack;
        stack.push_back(frame);
    };
    expand(add(root, rootLocation, PullStep::kVisit));
    while (!stack.empty()) {
        if (region.steps.size() > limit) {
            // The walk marks left behind are of this recording's number only, which no later
            // walk uses.
            return false;
        }
        Frame& top = stack.back();
        if (top.next < top.end) {
            const Dep dep = deps[top.next++];
            const unsigned int mark = dep.location.slot->state().mark;
            if (mark == done) {
                add(dep.plug, dep.location, PullStep::kSeen);
            } else if (mark == onStack) {
                add(dep.plug, dep.location, PullStep::kCycle);
            } else {
                expand(add(dep.plug, dep.location, PullStep::kVisit));
            }
        } else {
            const Frame finished = top;
            stack.pop_back();
            region.steps[finished.step].end = static_cast<unsigned int>(region.steps.size());
            region.steps[finished.step].action = pullAction(region, finished.step);
            region.locations[finished.step].slot->state().mark = done;
            deps.resize(finished.begin);
        }
    }
    // Only visits whose slot is met again need to leave their mark when replayed.
    std::unordered_map<const Slot*, bool> seen;
    for (const PullStep& step : region.steps)
        if (step.kind == PullStep::kSeen)
            seen[step.slot] = true;
    if (!seen.empty())
        for (PullStep& step : region.steps)
            if (step.kind == PullStep::kVisit && seen.count(step.slot))
                step.seenAgain = true;
    return true;
}

// How many steps ahead a replay asks for the slots it will read: those of a long region lie
// all over the heap, and asking early overlaps their cache misses. The first pass only reads a
// flag per step, so it asks much further ahead than the evaluating one, whose prefetchStep()
// asks for a step's own lines first and then, once they are in (kPullNear, kPullLast), for what
// lies behind their pointers.
constexpr unsigned int kReplayAhead = 160;
constexpr unsigned int kPullAhead = 32;
constexpr unsigned int kPullNear = 12;
constexpr unsigned int kPullLast = 4;

// The steps of a recorded region the walk would evaluate, in its order (indices into the
// region's steps, the first `count` of `order`); false when replaying cannot tell (see
// PullRegion). Each step is taken at most once, so both lists hold at most a step each.
bool replayPull(const PullRegion& region, std::vector<unsigned int>& order, size_t& count)
{
    const PullStep* steps = region.steps.data();
    const unsigned int n = static_cast<unsigned int>(region.steps.size());
    const unsigned int taken = 2 * (++g_session.mark);
    static std::vector<unsigned int> open;
    if (open.size() < n)
        open.resize(n);
    if (order.size() < n)
        order.resize(n);
    unsigned int* const bottom = open.data();
    unsigned int* top = bottom; // past the innermost open step
    unsigned int* out = order.data();
    steps[0].state->mark = taken;
    constexpr unsigned int kAhead = kReplayAhead;
    unsigned int i = 1;
    // The end of the innermost open step; none is open: never reached.
    constexpr unsigned int kNoneOpen = ~0u;
    unsigned int topEnd = kNoneOpen;
    while (i < n) {
        while (topEnd <= i) {
            *out++ = *--top;
            topEnd = top != bottom ? steps[top[-1]].end : kNoneOpen;
        }
        if (i + kAhead < n) {
            // The state for this pass, the slot for the evaluation that follows it.
            __builtin_prefetch(steps[i + kAhead].state);
            __builtin_prefetch(steps[i + kAhead].slot);
        }
        const PullStep& step = steps[i];
        if (!(step.state->dirty & step.mask)) {
            i = step.end;
            continue;
        }
        if (step.kind != PullStep::kVisit) {
            if (step.kind == PullStep::kSeen && step.state->mark == taken) {
                ++i;
                continue;
            }
            return false;
        }
        if (step.seenAgain)
            step.state->mark = taken;
        *top++ = i;
        topEnd = step.end;
        ++i;
    }
    while (top != bottom)
        *out++ = *--top;
    count = static_cast<size_t>(out - order.data());
    return true;
}

struct PullKeyHash {
    size_t operator()(const PlugAddress& plug) const noexcept
    {
        size_t h = std::hash<const void*>()(plug.node);
        h = h * 31u + std::hash<const void*>()(plug.attribute);
        for (int k = 0; k < plug.count; ++k)
            h = h * 31u + plug.indices[k];
        return h;
    }
};

// The recorded pull regions by pulled plug. As with dirty regions, a plug's region is recorded
// the second time it is pulled dirty in one epoch (the first time only its key is noted), and
// the regions are forgotten when their number passes a bound.
constexpr size_t kMaxPullRegions = 256;
std::unordered_map<PlugAddress, PullRegion, PullKeyHash> g_pulls;

struct SeenPull {
    PlugAddress plug;
    unsigned long epoch = 0;
    bool used = false;
    size_t walked = 0; ///< plugs the walk from it evaluated
};
constexpr size_t kSeenPulls = 64;
SeenPull g_seenPulls[kSeenPulls];

// The recorded region of a plug for this epoch, or null when the walk is to be used.
const PullRegion* pullRegionOf(const PlugAddress& root)
{
    const unsigned long epoch = detail::g_graphEpoch;
    auto it = g_pulls.find(root);
    if (it == g_pulls.end()) {
        SeenPull& seen = g_seenPulls[PullKeyHash()(root) % kSeenPulls];
        if (!seen.used || seen.epoch != epoch || !(seen.plug == root)) {
            seen = {root, epoch, true, 0};
            return nullptr;
        }
        if (g_pulls.size() >= kMaxPullRegions)
            g_pulls.clear();
        it = g_pulls.try_emplace(root).first;
        it->second.epoch = epoch;
        it->second.state = PullRegion::State::kSeen;
        it->second.walked = seen.walked;
    }
    PullRegion& region = it->second;
    if (region.epoch != epoch) {
        region.epoch = epoch;
        region.state = PullRegion::State::kSeen;
        return nullptr;
    }
    if (region.state == PullRegion::State::kSeen) {
        if (region.givenUpAt && region.walked * kPullStepsPerWalked < region.givenUpAt) {
            region.state = PullRegion::State::kWalked;
        } else {
            const size_t limit
                = std::min(kMaxPullSteps, kMinPullSteps + region.walked * kPullStepsPerWalked);
            const bool recorded = recordPull(root, region, limit);
            region.givenUpAt = recorded ? 0 : limit;
            region.state = recorded ? PullRegion::State::kRecorded : PullRegion::State::kWalked;
            if (!recorded) {
                region.steps = {};
                region.plugs = {};
                region.locations = {};
            }
        }
    }
    return region.state == PullRegion::State::kRecorded ? &region : nullptr;
}

// Notes how many plugs the walk from `root` evaluated, for the next decision to record.
void noteWalk(const PlugAddress& root, size_t walked)
{
    auto it = g_pulls.find(root);
    if (it == g_pulls.end()) {
        SeenPull& seen = g_seenPulls[PullKeyHash()(root) % kSeenPulls];
        if (seen.used && seen.plug == root)
            seen.walked = walked;
        return;
    }
    PullRegion& region = it->second;
    region.walked = walked;
    if (region.state == PullRegion::State::kWalked && region.givenUpAt
        && walked * kPullStepsPerWalked >= region.givenUpAt)
        region.state = PullRegion::State::kSeen; // grown near it: try again
}

// The walk's order with a cycle in it: a plug whose source lies ahead of it in the order (the
// cycle closing) would evaluate the rest of the cycle through nested calls, as deep as the cycle
// is long. So the root and every plug of the order are guarded as being evaluated until their
// turn: reading one ahead takes its stored value, exactly as the nested evaluation takes the
// value of a plug it is in the middle of evaluating. (Only the top-level evaluation walks, so no
// guard of an outer evaluation is cleared here.)
void evaluateAroundCycles(
    const PlugAddress& root, const std::vector<PlugAddress>& order, Storage* storage)
{
    auto guard = [&](const PlugAddress& plug, bool on) {
        if (Location at = Evaluation::locate(plug, storage, false)) {
            const unsigned char mask = maskOf(at);
            at.slot->state().evaluating = static_cast<unsigned char>(
                on ? at.slot->state().evaluating | mask : at.slot->state().evaluating & ~mask);
        }
    };
    guard(root, true);
    for (const PlugAddress& upstream : order)
        guard(upstream, true);
    for (const PlugAddress& upstream : order) {
        guard(upstream, false);
        evaluateNested(upstream, storage);
    }
    guard(root, false);
}

// Whether the steps directly below a kVisit step (its plug's direct dependencies) are clean.
bool dependenciesClean(const PullStep* steps, unsigned int step)
{
    for (unsigned int j = step + 1; j < steps[step].end; j = steps[j].end)
        if (steps[j].state->dirty & steps[j].mask)
            return false;
    return true;
}

// Asks for what evaluating a step will read: its slot, its direct dependencies' slots (whose
// flags a container or a compute checks) and a computing node.
void prefetchStep(const PullRegion& region, unsigned int step)
{
    const PullStep* steps = region.steps.data();
    const PullStep& at = steps[step];
    __builtin_prefetch(at.slot, 1);
    __builtin_prefetch(at.state, 1);
    if (at.action == PullStep::kCopy) {
        // The copy reads the value and the pointer fields of both slots, which may lie on the
        // line after the flags.
        __builtin_prefetch(reinterpret_cast<const char*>(at.slot) + sizeof(Slot) - 1, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(steps[step + 1].slot) + sizeof(Slot) - 1);
    }
    if (at.action == PullStep::kEvaluate)
        return;
    if (at.action == PullStep::kCompute)
        region.plugs[step].node->prefetchHotLines();
    unsigned int j = step + 1;
    for (int n = 0; n < 8 && j < at.end; ++n) {
        __builtin_prefetch(steps[j].slot);
        __builtin_prefetch(steps[j].state);
        j = steps[j].end;
    }
}

// The second and third stages of prefetchStep(), a few steps before a compute: what lies
// behind the pointers of lines asked for earlier (the node's slot table and its MPxNode, the
// element lists of its array inputs, then their elements' table).
void prefetchNear(const PullRegion& region, unsigned int step, bool last)
{
    const PullStep* steps = region.steps.data();
    const PullStep& at = steps[step];
    if (at.action != PullStep::kCompute)
        return;
    if (!last)
        region.plugs[step].node->prefetchStorage();
    unsigned int j = step + 1;
    for (int n = 0; n < 8 && j < at.end; ++n) {
        if (const ElementArray* elements = steps[j].slot->elements.get()) {
            if (last)
                __builtin_prefetch(elements->items.begin());
            else
                __builtin_prefetch(elements);
        }
        j = steps[j].end;
    }
}

// evaluateOne() of the dirty plug of a kCompute step, in the same graph epoch as the region.
// The compute's inputs are settled as evaluateDirty() does; when the plug itself was cleaned
// and its direct dependencies, which include every input settleInputs() looks at, are all
// clean, that finds nothing to do and is skipped.
void computeStep(const PullRegion& region, unsigned int step)
{
    const PullStep& at = region.steps[step];
    const PlugAddress& plug = region.plugs[step];
    const Location& location = region.locations[step];
    Slot& slot = *at.slot;
    SlotState& state = *at.state;
    if (state.evaluating & at.mask) {
        evaluateOne(plug, nullptr, location); // met again while being evaluated
        return;
    }
    Node& node = *plug.node;
    const unsigned long epoch = detail::g_graphEpoch;
    const unsigned int slotsBefore = node.slotsVersion();
    state.evaluating |= at.mask;
    g_active.push_back({plug, &slot});
    PlugAddress asked = plug;
    const MStatus status = computeOrParent(node, asked, nullptr);
    const auto clean = [](Slot& s, int component) {
        if (component >= 0)
            s.state().dirty &= static_cast<unsigned char>(~(1u << component));
        else
            cleanAll(s);
    };
    // computeOrParent() only moves `asked` up to a parent, which differs in its attribute or in
    // its number of indices.
    const bool itself = status == MStatus::kUnknownParameter
        || (asked.attribute == plug.attribute && asked.count == plug.count);
    if (itself && detail::g_graphEpoch == epoch) {
        // forSubtree() of a value with nothing below it (most outputs) cleans just its slot.
        if (!slot.elements && plug.attribute->children().empty())
            state.dirty = 0;
        else
            forSubtree(plug, nullptr, location, clean);
        if (!dependenciesClean(region.steps.data(), step))
            settleInputs(plug, nullptr);
    } else {
        const PlugAddress& cleaned = itself ? plug : asked;
        if (Location done = Evaluation::locate(cleaned, nullptr, false))
            forSubtree(cleaned, nullptr, done, clean);
        settleInputs(cleaned, nullptr);
    }
    g_active.pop_back();
    Location after
        = node.slotsVersion() == slotsBefore ? location : Evaluation::locate(plug, nullptr, false);
    if (after)
        after.slot->state().evaluating &= static_cast<unsigned char>(~at.mask);
}

// Evaluates the dirty region upstream of `root` deepest first, as the walk orders it.
void pullUpstream(const PlugAddress& root, Storage* storage)
{
    if (!storage) {
        if (const PullRegion* region = pullRegionOf(root)) {
            static std::vector<unsigned int> order;
            static bool inUse = false;
            size_t count = 0;
            if (!inUse && replayPull(*region, order, count)) {
                inUse = true;
                struct Release {
                    ~Release() { inUse = false; }
                } release;
                const unsigned long epoch = detail::g_graphEpoch;
                for (size_t k = 0; k < count; ++k) {
                    const unsigned int step = order[k];
                    // As in replayPull(): overlap the cache misses of the steps ahead.
                    if (k + kPullAhead < count)
                        prefetchStep(*region, order[k + kPullAhead]);
                    if (k + kPullNear < count)
                        prefetchNear(*region, order[k + kPullNear], false);
                    if (k + kPullLast < count)
                        prefetchNear(*region, order[k + kPullLast], true);
                    if (detail::g_graphEpoch != epoch) {
                        // A compute changed where values live: locate again from here on.
                        evaluateNested(region->plugs[step], nullptr);
                        continue;
                    }
                    const PullStep& at = region->steps[step];
                    if (!(at.state->dirty & at.mask) && !at.internal)
                        continue;
                    if (at.action == PullStep::kCompute) {
                        computeStep(*region, step);
                        continue;
                    }
                    if (at.action == PullStep::kCopy) {
                        const PullStep& from = region->steps[step + 1];
                        Slot& slot = *at.slot;
                        const Slot& source = *from.slot;
                        if (!(from.state->dirty & from.mask) && !source.heavy && !slot.heavy
                            && !slot.elements && source.type == slot.type) {
                            slot.number = source.number;
                            at.state->dirty = 0;
                            continue;
                        }
                    } else if (at.action == PullStep::kContainer) {
                        if (dependenciesClean(region->steps.data(), step)) {
                            at.state->dirty &= static_cast<unsigned char>(~at.mask);
                            continue;
                        }
                    }
                    evaluateOne(region->plugs[step], nullptr, region->locations[step]);
                }
                return;
            }
        }
    }
    WalkBuffers buffers;
    UpstreamWalk& walk = buffers.walk();
    upstreamOrder(root, storage, walk);
    if (!storage)
        noteWalk(root, walk.order.size());
    if (walk.metAgain) {
        evaluateAroundCycles(root, walk.order, storage);
        return;
    }
    for (const PlugAddress& upstream : walk.order)
        evaluateNested(upstream, storage);
}

} // namespace

// --- plug arithmetic ---------------------------------------------------------------------

PlugAddress Evaluation::parentOf(const PlugAddress& plug)
{
    PlugAddress up = plug;
    if (plug.isElement()) {
        up.count = static_cast<unsigned char>(plug.count - 1);
        up.indices[up.count] = MPlug::kNoIndex;
        return up;
    }
    Attribute* parent = plug.attribute->parent();
    if (!parent)
        return PlugAddress();
    up.attribute = parent;
    up.count = static_cast<unsigned char>(parent->arrayDepth());
    for (int k = up.count; k < static_cast<int>(MPlug::kMaxArrayDepth); ++k)
        up.indices[k] = MPlug::kNoIndex;
    return up;
}

PlugAddress Evaluation::childOf(const PlugAddress& plug, Attribute* child)
{
    PlugAddress down = plug;
    down.attribute = child;
    return down;
}

PlugAddress Evaluation::elementOf(const PlugAddress& arrayPlug, unsigned int logical)
{
    PlugAddress element = arrayPlug;
    if (element.count < MPlug::kMaxArrayDepth)
        element.indices[element.count++] = logical;
    return element;
}

PlugAddress Evaluation::plugOf(Node* node, Attribute* attribute)
{
    PlugAddress plug;
    plug.node = node;
    plug.attribute = attribute;
    plug.count
        = static_cast<unsigned char>(attribute->arrayDepth() - (attribute->flags.array ? 1 : 0));
    return plug;
}

PlugAddress Evaluation::related(const PlugAddress& plug, Attribute* attribute)
{
    if (!attribute)
        return PlugAddress();
    if (attribute->arrayDepth() == (attribute->flags.array ? 1 : 0)) {
        // No array above the attribute: its plug needs no index.
        PlugAddress out;
        out.node = plug.node;
        out.attribute = attribute;
        return out;
    }
    // Arrays of each, root first.
    const Attribute* mine[MPlug::kMaxArrayDepth];
    const Attribute* theirs[MPlug::kMaxArrayDepth];
    int nMine = 0, nTheirs = 0;
    for (const Attribute* a = plug.attribute; a && nMine < 4; a = a->parent())
        if (a->flags.array)
            mine[nMine++] = a;
    for (const Attribute* a = attribute; a && nTheirs < 4; a = a->parent())
        if (a->flags.array)
            theirs[nTheirs++] = a;
    std::reverse(mine, mine + nMine);
    std::reverse(theirs, theirs + nTheirs);
    PlugAddress out;
    out.node = plug.node;
    out.attribute = attribute;
    const int needed = attribute->arrayDepth() - (attribute->flags.array ? 1 : 0);
    int k = 0;
    for (; k < needed; ++k) {
        if (k < nMine && mine[k] == theirs[k] && k < plug.count
            && plug.indices[k] != MPlug::kNoIndex) {
            out.indices[k] = plug.indices[k];
            continue;
        }
        // Not shared: the whole array `theirs[k]` (its plug, with the indices so far).
        out.attribute = const_cast<Attribute*>(theirs[k]);
        break;
    }
    out.count = static_cast<unsigned char>(k);
    return out;
}

bool Evaluation::incomingConnection(
    const PlugAddress& plug, PlugAddress* source, PlugAddress* destination)
{
    Node& node = *plug.node;
    if (!node.isDestinationRoot(plug.attribute->root()->index()))
        return false;
    for (const Connection& c : node.incoming()) {
        if (c.destination.contains(plug)) {
            *source = c.source;
            *destination = c.destination;
            return true;
        }
    }
    return false;
}

bool Evaluation::overlapsDestination(
    const PlugAddress& plug, PlugAddress* source, PlugAddress* destination)
{
    Node& node = *plug.node;
    if (!node.isDestinationRoot(plug.attribute->root()->index()))
        return false;
    for (const Connection& c : node.incoming()) {
        if (c.destination.contains(plug) || plug.contains(c.destination)) {
            *source = c.source;
            *destination = c.destination;
            return true;
        }
    }
    return false;
}

void Evaluation::setBaseCompute(BaseCompute compute)
{
    g_baseCompute = compute;
}

void Evaluation::transfer(const PlugAddress& from, Storage* storage, const PlugAddress& to)
{
    Location source = evaluateNested(from, storage);
    Location target = locate(to, storage, true);
    if (!target)
        return;
    if (!source) {
        // A missing source element reads as its default.
        Slot defaults;
        defaults.reset(*from.attribute, from.isElement());
        target.slot->copyValueFrom(defaults);
        target.slot->state().dirty &= static_cast<unsigned char>(~maskOf(target));
        return;
    }
    Attribute* fa = from.attribute;
    Attribute* ta = to.attribute;
    const bool fromTime = isTime(fa);
    if (source.component >= 0 || target.component >= 0 || fromTime != isTime(ta)) {
        const int c = source.component < 0 ? 0 : source.component;
        if (target.slot->type == ValueType::Int64 && source.slot->type == ValueType::Int64) {
            target.slot->setInteger(source.slot->asInt64(c), target.component);
        } else {
            // Time travels in seconds between time attributes, and as frames of the UI time
            // unit to and from plain numbers.
            double value = source.slot->asDouble(c);
            if (fromTime && !isTime(ta))
                value *= MTime::unitsPerSecond(MTime::uiUnit());
            else if (!fromTime && isTime(ta))
                value /= MTime::unitsPerSecond(MTime::uiUnit());
            target.slot->setNumber(value, target.component);
        }
        target.slot->state().dirty &= static_cast<unsigned char>(~maskOf(target));
        return;
    }
    const bool fromArray = source.slot->elements != nullptr;
    const bool toArray = target.slot->elements != nullptr;
    if (fromArray && toArray) {
        const bool simple = fa->children().empty() && ta->children().empty();
        if (simple && fa->valueType() == ta->valueType()) {
            target.slot->elements = source.slot->elements->clone();
            cleanAll(*target.slot);
            return;
        }
        // Element by element, children by position.
        std::vector<unsigned int> logicals;
        for (const auto& e : source.slot->elements->items)
            logicals.push_back(e->logical);
        target.slot->elements->clear();
        for (unsigned int logical : logicals)
            transfer(elementOf(from, logical), storage, elementOf(to, logical));
        target = locate(to, storage, false);
        if (target)
            target.slot->state().dirty = 0;
        return;
    }
    if (!fa->children().empty() && !ta->children().empty() && !(fa->isPacked() && ta->isPacked())) {
        const size_t n = std::min(fa->children().size(), ta->children().size());
        for (size_t i = 0; i < n; ++i)
            transfer(childOf(from, fa->children()[i].get()), storage,
                childOf(to, ta->children()[i].get()));
        target = locate(to, storage, false);
        if (target)
            target.slot->state().dirty = 0;
        return;
    }
    target.slot->copyValueFrom(*source.slot);
    target.slot->state().dirty = 0;
}

// --- locating -------------------------------------------------------------------------------

Location Evaluation::locateInArrays(const PlugAddress& plug, Storage* storage, bool create)
{
    Location location;
    if (plug.isNull())
        return location;
    Attribute* attribute = plug.attribute;
    Attribute* target = attribute->component() >= 0 ? attribute->parent() : attribute;
    Node& node = *plug.node;

    Slot* slot;
    Element* element = nullptr;
    if (!target->owningArray()) {
        // The element of a top-level array.
        slot = &topSlot(node, target->index(), storage);
    } else {
        const Attribute* arrays[MPlug::kMaxArrayDepth];
        int n = 0;
        for (Attribute* a = target->owningArray(); a && n < 4; a = a->owningArray())
            arrays[n++] = a;
        std::reverse(arrays, arrays + n);
        slot = &topSlot(node, arrays[0]->index(), storage);
        for (int k = 0; k < n; ++k) {
            if (k >= plug.count || plug.indices[k] == MPlug::kNoIndex || !slot->elements)
                return Location();
            const unsigned int logical = plug.indices[k];
            Element* e = slot->elements->find(logical);
            if (!e) {
                if (!create)
                    return Location();
                e = slot->elements->findOrCreate(logical, *arrays[k], nullptr);
                if (!storage)
                    notifyElementAdded(node, const_cast<Attribute*>(arrays[k]), plug, k + 1);
            }
            element = e;
            const Attribute* owned = k + 1 < n ? arrays[k + 1] : target;
            slot = &e->slots[static_cast<size_t>(owned->slot())];
        }
    }
    if (target->flags.array && plug.count >= target->arrayDepth()) {
        const unsigned int logical = plug.indices[target->arrayDepth() - 1];
        if (logical == MPlug::kNoIndex || !slot->elements)
            return Location();
        Element* e = slot->elements->find(logical);
        if (!e) {
            if (!create)
                return Location();
            e = slot->elements->findOrCreate(logical, *target, nullptr);
            if (!storage)
                notifyElementAdded(node, target, plug, target->arrayDepth());
        }
        element = e;
        slot = &e->value;
    }
    location.slot = slot;
    location.element = element;
    location.component = attribute->component();
    return location;
}

const Slot* Evaluation::peek(const PlugAddress& plug)
{
    if (plug.isNull())
        return nullptr;
    if (const Slot* initial = unmadeDefault(plug))
        return missingElement(plug) ? nullptr : initial;
    return locate(plug, nullptr, false).slot;
}

const Slot* Evaluation::cleanDefault(const PlugAddress& plug)
{
    if (plug.isNull())
        return nullptr;
    const Slot* initial = unmadeDefault(plug);
    if (!initial || missingElement(plug) || (initial->dirty() & maskOf(plug))
        || answersInternally(plug.attribute))
        return nullptr;
    return initial;
}

Location Evaluation::evaluate(const PlugAddress& plug, Storage* storage, MStatus* status)
{
    if (status)
        *status = MStatus::kSuccess;
    Location location = locate(plug, storage, false);
    if (location && !(location.slot->dirty() & maskOf(location))
        && !answersInternally(plug.attribute))
        return location;
    if (!plug.isComplete()) {
        if (status)
            *status = MStatus::kInvalidParameter;
        return Location();
    }
    const bool top = g_session.depth == 0;
    if (top)
        g_session.cycleReported = false;
    ++g_session.depth;
    if (top && location)
        pullUpstream(plug, storage);
    location = top ? evaluateOne(plug, storage) : evaluateOne(plug, storage, location);
    --g_session.depth;
    return location;
}

bool Evaluation::isClean(const PlugAddress& plug, Storage* storage)
{
    Location location = locate(plug, storage, false);
    return !location || !(location.slot->dirty() & maskOf(location));
}

void Evaluation::setClean(const PlugAddress& plug, Storage* storage)
{
    Location location = locate(plug, storage, false);
    if (location)
        location.slot->state().dirty &= static_cast<unsigned char>(~maskOf(location));
}

// --- setting ----------------------------------------------------------------------------------

bool Evaluation::checkSettable(const PlugAddress& plug)
{
    if (plug.isNull()) {
        output::error("Cannot set a null plug.");
        return false;
    }
    if (!plug.node->isAlive()) {
        output::error(
            "Cannot set '" + plug.name() + "': node '" + plug.node->name() + "' was deleted.");
        return false;
    }
    if (!plug.isComplete()) {
        output::error("Cannot set '" + plug.name() + "': it needs an index for each array.");
        return false;
    }
    if (plug.isArray() || plug.attribute->kind() == Attribute::Kind::Message) {
        output::error("Cannot set '" + plug.name() + "': it holds no value of its own.");
        return false;
    }
    PlugAddress source, destination;
    // A keyed plug takes a value: it holds until the curve is evaluated again.
    const bool keyed = overlapsDestination(plug, &source, &destination) && destination == plug
        && source.node->object().hasFn(MFn::kAnimCurve);
    if (!keyed && overlapsDestination(plug, &source, &destination)) {
        output::error("Cannot set '" + plug.name() + "': '" + destination.name()
            + "' is the destination of a connection from '" + source.name() + "'.");
        return false;
    }
    if (isLocked(plug)) {
        output::error("Cannot set '" + plug.name() + "': it is locked.");
        return false;
    }
    return true;
}

namespace {
/// Depth of running validateAndSetValue calls: sets made inside them are stored directly.
thread_local int g_validating = 0;
} // namespace

bool Evaluation::validatesSets(const PlugAddress& plug)
{
    if (g_validating > 0 || !plug.node->userNode())
        return false;
    for (const Attribute* a = plug.attribute; a; a = a->parent())
        if (a->flags.validatesSets)
            return dynamic_cast<MPxTransform*>(plug.node->userNode()) != nullptr;
    return false;
}

MStatus Evaluation::validateAndSet(const PlugAddress& plug, const Location& location,
    const std::function<void(const Location&)>& write)
{
    auto copy = std::make_shared<Slot>(*location.slot);
    write(Location{copy.get(), nullptr, location.component});
    const MDataHandle handle = HandleAccess::owned(plug.attribute, copy, location.component);
    auto* transform = dynamic_cast<MPxTransform*>(plug.node->userNode());
    MStatus status;
    ++g_validating;
    try {
        status = transform->validateAndSetValue(PlugAccess::plug(plug), handle);
    } catch (...) {
        output::error("validateAndSetValue of '" + plug.name() + "' threw an exception.");
        status = MStatus::kFailure;
    }
    --g_validating;
    return status;
}

MStatus Evaluation::finishSet(const PlugAddress& plug, const Location& location)
{
    Node& node = *plug.node;
    forSubtree(plug, nullptr, location, [](Slot& s, int component) {
        if (component >= 0)
            s.state().dirty &= static_cast<unsigned char>(~(1u << component));
        else
            s.state().dirty = 0;
    });
    if (plug.attribute->flags.internal && node.userNode()) {
        MDataHandle handle = HandleAccess::handle(&node, nullptr, plug.attribute, location);
        try {
            node.userNode()->setInternalValue(PlugAccess::plug(plug), handle);
        } catch (...) {
            output::error("setInternalValue of '" + plug.name() + "' threw an exception.");
        }
    }
    dirty(plug, false);
    setSceneModified(true);
    if (node.callbackCount > 0) {
        MPlug p = PlugAccess::plug(plug);
        messages::attributeChanged(
            node, MNodeMessage::kAttributeSet | MNodeMessage::kIncomingDirection, p, p);
    }
    return MStatus::kSuccess;
}

// --- dirty propagation -------------------------------------------------------------------

namespace {

// Flags the containers above a plug dirty (only their own flag): they need evaluating too.
void markContainers(const PlugAddress& plug)
{
    Attribute* attribute = plug.attribute;
    if (!attribute->owningArray()) {
        // No array above: the array plug of an element and every compound above keep their
        // flags in the node's top-level slots.
        Node& node = *plug.node;
        if (attribute->flags.array && plug.count == attribute->arrayDepth())
            node.slot(attribute->index()).state().dirty |= Slot::kAllDirty; // the array plug
        for (const Attribute* a = attribute->parent(); a; a = a->parent())
            node.slot(a->index()).state().dirty |= Slot::kAllDirty;
        return;
    }
    for (PlugAddress up = Evaluation::parentOf(plug); !up.isNull(); up = Evaluation::parentOf(up)) {
        Location above = Evaluation::locate(up, nullptr, false);
        if (above)
            above.slot->state().dirty |= maskOf(above);
    }
}

// The same plug (an inline form of PlugAddress::operator== for the propagation loop).
bool sameCompletePlug(const PlugAddress& a, const PlugAddress& b)
{
    if (a.node != b.node || a.attribute != b.attribute || a.count != b.count)
        return false;
    for (int k = 0; k < a.count; ++k)
        if (a.indices[k] != b.indices[k])
            return false;
    return true;
}

} // namespace

namespace {

// The walk dirty() makes: a work list taken last in, first out, that marks each plug, stops
// where a plug is already dirty, and goes on to what the plug affects on its node, what the node
// adds through setDependentsDirty and the destinations of its outgoing connections.
void dirtyWalk(const PlugAddress& start, bool includeSelf)
{
    struct Item {
        PlugAddress plug;
        bool mark;
    };
    // The outermost pass reuses one work list; a pass started from node code (a set inside
    // setDependentsDirty) gets its own.
    static std::vector<Item> outerWork;
    static int depth = 0;
    std::vector<Item> innerWork;
    std::vector<Item>& work = depth == 0 ? outerWork : innerWork;
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } scope;
    work.clear();
    std::vector<Node*> notified;
    work.push_back({start, includeSelf});
    while (!work.empty()) {
        Item item = work.back();
        work.pop_back();
        const PlugAddress& plug = item.plug;
        Node& node = *plug.node;
        if (!node.alive())
            continue;
        if (item.mark) {
            // A value whose slot is not made yet holds its initial state: a computed one is dirty
            // already, and a top-level array has no elements yet.
            if (const Slot* initial = Evaluation::unmadeDefault(plug))
                if (missingElement(plug) || (initial->dirty() & maskOf(plug)) == maskOf(plug))
                    continue;
            Location location = Evaluation::locate(plug, nullptr, false);
            if (!location)
                continue; // nothing stored there (a missing element) and nothing reads it
            const unsigned char mask = maskOf(location);
            if ((location.slot->dirty() & mask) == mask)
                continue; // already dirty: so is everything downstream
            if (location.component >= 0)
                location.slot->state().dirty |= mask;
            else if (location.slot->elements || plug.attribute->children().empty())
                markAll(*location.slot);
            else
                forSubtree(plug, nullptr, location, [](Slot& s, int component) {
                    if (component >= 0)
                        s.state().dirty |= static_cast<unsigned char>(1u << component);
                    else
                        markAll(s);
                });
            markContainers(plug);
            if (node.callbackCount > 0)
                messages::nodeDirtyPlug(node, plug);
        }
        if (node.callbackCount > 0
            && std::find(notified.begin(), notified.end(), &node) == notified.end()) {
            notified.push_back(&node);
            messages::nodeDirty(node);
        }
        const Attribute* attribute = plug.attribute;
        const std::vector<Attribute*>& typeAttributes = node.type().attributes();
        for (int index : node.affects(attribute->index())) {
            // Affects pairs only name the type's own attributes.
            Attribute* a = typeAttributes[static_cast<size_t>(index)];
            if (a->arrayDepth() == (a->flags.array ? 1 : 0)) {
                // No array above it: the plug of the attribute itself (as related() gives).
                Item next{PlugAddress(), true};
                next.plug.node = &node;
                next.plug.attribute = a;
                work.push_back(next);
                continue;
            }
            PlugAddress affected = Evaluation::related(plug, a);
            if (!affected.isNull())
                work.push_back({affected, true});
        }
        if (node.asksDependentsDirty()) {
            MPlugArray extra;
            try {
                node.userNode()->setDependentsDirty(PlugAccess::plug(plug), extra);
            } catch (...) {
                output::error("setDependentsDirty of '" + plug.name() + "' threw an exception.");
            }
            for (unsigned int i = 0; i < extra.length(); ++i) {
                PlugAddress other = PlugAccess::address(extra[i]);
                if (other.node == &node && !other.isNull())
                    work.push_back({other, true});
            }
        }
        const Attribute* root = attribute;
        while (root->parent())
            root = root->parent();
        if (node.isSourceRoot(root->index())) {
            for (const Connection& c : node.outgoing())
                if (sameCompletePlug(c.source, plug) || c.source.contains(plug)
                    || plug.contains(c.source))
                    work.push_back({c.destination, true});
        }
    }
}

// A recorded dirty region: the walk dirtyWalk() makes from one plug, written down once as the
// dirty masks it sets, so that setting the same plug again marks them without locating a plug,
// searching a connection list or reading an affects table.
//
// The steps are the walk's plugs in the order the work list takes them, as if nothing were
// dirty; the steps below a step (what it leads to) follow it up to `end`. Replaying keeps the
// walk's rule: a step whose value is already dirty is skipped with everything below it. The
// containers a marked plug flags (see markContainers) follow its step as steps of their own that
// end where they start, so a replay is one sweep over small records and over the slots' states,
// which lie nearly in the order the slots were made. A plug the walk meets a second time is a
// revisit step: already dirty it is skipped, as the walk does; clean (its first visit was
// skipped, which only happens when a dirty value lies upstream of a clean one) the walk itself
// goes on from it. A region is recorded only when no node in it has node callbacks or its own
// setDependentsDirty, so replaying runs no other code and sends no message, exactly as the walk
// would. It holds while the graph epoch stays the same.
struct DirtyStep {
    enum Kind : unsigned char {
        kMark, ///< already holding `mask`: skip to `end`; else add `mask`
        kPass, ///< the start plug, not marked itself
        kWhole, ///< kMark, then everything stored below the slot (array elements)
        kSubtree, ///< kMark of a compound's own flag, then its children's values
        kRevisit ///< met again
    };
    static constexpr unsigned int kMaxSteps = 1u << 24; ///< what `end` can say
    unsigned int state; ///< the state's place from DirtyRegion::base, in states
    unsigned int end : 24; ///< the step after the last one below this one
    unsigned int mask : 4;
    unsigned int kind : 4;
};
static_assert(sizeof(DirtyStep) == 8, "a dirty replay sweeps its steps: keep them small");

struct DirtyRegion {
    enum class State : unsigned char { kSeen, kRecorded, kWalked };
    /// What a step of another kind than kMark needs besides its state.
    struct Rare {
        unsigned int step;
        Slot* slot;
        PlugAddress plug;
    };
    unsigned long epoch = 0;
    State state = State::kSeen;
    SlotState* base = nullptr; ///< the lowest state of the steps
    std::vector<DirtyStep> steps;
    std::vector<Rare> rare; ///< by ascending step

    SlotState& stateOf(const DirtyStep& step) const { return base[step.state]; }
};

// A step as it is recorded, before the region knows its lowest state.
struct RecordedStep {
    SlotState* state;
    unsigned int end;
    unsigned char mask;
    DirtyStep::Kind kind;
};

// The containers markContainers() flags for a plug, as steps that mark them.
void containersOf(const PlugAddress& plug, std::vector<RecordedStep>& out)
{
    auto add = [&out](Slot& slot, unsigned char mask) {
        const unsigned int at = static_cast<unsigned int>(out.size());
        out.push_back({&slot.state(), at + 1, mask, DirtyStep::kMark});
    };
    Attribute* attribute = plug.attribute;
    if (!attribute->owningArray()) {
        Node& node = *plug.node;
        if (attribute->flags.array && plug.count == attribute->arrayDepth())
            add(node.slot(attribute->index()), Slot::kAllDirty);
        for (const Attribute* a = attribute->parent(); a; a = a->parent())
            add(node.slot(a->index()), Slot::kAllDirty);
        return;
    }
    for (PlugAddress up = Evaluation::parentOf(plug); !up.isNull(); up = Evaluation::parentOf(up)) {
        Location above = Evaluation::locate(up, nullptr, false);
        if (above)
            add(*above.slot, maskOf(above));
    }
}

// Writes the recorded steps into the region's small form; false when they do not fit it (too
// many steps, or states too far apart).
bool packSteps(const std::vector<RecordedStep>& recorded, DirtyRegion& region)
{
    if (recorded.size() >= DirtyStep::kMaxSteps)
        return false;
    SlotState* lowest = nullptr;
    SlotState* highest = nullptr;
    for (const RecordedStep& step : recorded)
        if (step.state) {
            lowest = !lowest || step.state < lowest ? step.state : lowest;
            highest = !highest || step.state > highest ? step.state : highest;
        }
    if (lowest && static_cast<unsigned long>(highest - lowest) > 0xFFFFFFFFul)
        return false;
    region.base = lowest;
    region.steps.resize(recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        const RecordedStep& step = recorded[i];
        DirtyStep& packed = region.steps[i];
        packed.state = step.state ? static_cast<unsigned int>(step.state - lowest) : 0;
        packed.end = step.end;
        packed.mask = step.mask;
        packed.kind = step.kind;
    }
    return true;
}

// Records the region of a walk from `start`; false when the region cannot be recorded (a node
// in it has node callbacks or its own setDependentsDirty, or it is too large).
bool recordRegion(const PlugAddress& start, bool includeSelf, DirtyRegion& region)
{
    region.steps.clear();
    region.rare.clear();
    struct Item {
        PlugAddress plug;
        bool mark;
        int close; ///< >= 0: not a plug, the end of the steps below step `close`
    };
    std::vector<Item> work;
    std::vector<RecordedStep> steps;
    std::unordered_map<Slot*, unsigned char> visited;
    work.push_back({start, includeSelf, -1});
    while (!work.empty()) {
        Item item = work.back();
        work.pop_back();
        if (item.close >= 0) {
            steps[static_cast<size_t>(item.close)].end = static_cast<unsigned int>(steps.size());
            continue;
        }
        const PlugAddress& plug = item.plug;
        Node& node = *plug.node;
        if (!node.alive())
            continue;
        if (node.callbackCount > 0 || node.asksDependentsDirty())
            return false;
        const int index = static_cast<int>(steps.size());
        RecordedStep step{nullptr, 0, 0, DirtyStep::kPass};
        Slot* slot = nullptr;
        if (item.mark) {
            Location location = Evaluation::locate(plug, nullptr, false);
            if (!location)
                continue;
            slot = location.slot;
            step.state = &slot->state();
            step.mask = maskOf(location);
            unsigned char& seen = visited[slot];
            if ((seen & step.mask) == step.mask) {
                step.kind = DirtyStep::kRevisit;
                step.end = static_cast<unsigned int>(index + 1);
                region.rare.push_back({static_cast<unsigned int>(index), slot, plug});
                steps.push_back(step);
                continue;
            }
            if (location.component >= 0) {
                step.kind = DirtyStep::kMark;
                seen |= step.mask;
            } else {
                step.kind = slot->elements || plug.attribute->children().empty()
                    ? DirtyStep::kWhole
                    : DirtyStep::kSubtree;
                // A plain value (no element can lie below it): its mask alone.
                if (step.kind == DirtyStep::kWhole && !slot->elements && !plug.isArray())
                    step.kind = DirtyStep::kMark;
                seen = Slot::kAllDirty;
            }
        }
        if (step.kind != DirtyStep::kMark)
            region.rare.push_back({static_cast<unsigned int>(index), slot, plug});
        steps.push_back(step);
        if (item.mark)
            containersOf(plug, steps);
        work.push_back({PlugAddress(), false, index});
        // What the walk goes on to, pushed in the walk's order.
        const Attribute* attribute = plug.attribute;
        const std::vector<Attribute*>& typeAttributes = node.type().attributes();
        for (int affected : node.affects(attribute->index())) {
            PlugAddress next
                = Evaluation::related(plug, typeAttributes[static_cast<size_t>(affected)]);
            if (!next.isNull())
                work.push_back({next, true, -1});
        }
        const Attribute* root = attribute;
        while (root->parent())
            root = root->parent();
        if (node.isSourceRoot(root->index())) {
            for (const Connection& c : node.outgoing())
                if (sameCompletePlug(c.source, plug) || c.source.contains(plug)
                    || plug.contains(c.source))
                    work.push_back({c.destination, true, -1});
        }
    }
    return packSteps(steps, region);
}

// Replays step `i` of a kind other than kMark; the step to go on with.
unsigned int replayRare(const DirtyRegion& region, unsigned int i)
{
    const DirtyStep& step = region.steps[i];
    if (step.kind == DirtyStep::kPass)
        return i + 1; // the start plug: not marked
    const auto rare = std::lower_bound(region.rare.begin(), region.rare.end(), i,
        [](const DirtyRegion::Rare& r, unsigned int at) { return r.step < at; });
    assert(rare != region.rare.end() && rare->step == i);
    const unsigned char mask = static_cast<unsigned char>(step.mask);
    const unsigned char dirty = region.stateOf(step).dirty;
    if (step.kind == DirtyStep::kRevisit) {
        if ((dirty & mask) != mask)
            dirtyWalk(rare->plug, true);
        return i + 1;
    }
    if ((dirty & mask) == mask)
        return step.end; // already dirty: so is everything downstream
    Slot& slot = *rare->slot;
    if (step.kind == DirtyStep::kWhole)
        markAll(slot);
    else
        forSubtree(rare->plug, nullptr, Location{&slot, nullptr, -1}, [](Slot& s, int component) {
            if (component >= 0)
                s.state().dirty |= static_cast<unsigned char>(1u << component);
            else
                markAll(s);
        });
    return i + 1;
}

void replayRegion(const DirtyRegion& region)
{
    const DirtyStep* steps = region.steps.data();
    SlotState* const base = region.base;
    const unsigned int n = static_cast<unsigned int>(region.steps.size());
    // The states a few steps ahead are asked for early, so that the misses of those that are
    // not near the last ones overlap.
    constexpr unsigned int kAhead = 32;
    unsigned int i = 0;
    while (i < n) {
        // The steps further ahead still, so that the state of the step kAhead on is known.
        if (i + 4 * kAhead < n)
            __builtin_prefetch(steps + i + 4 * kAhead);
        if (i + kAhead < n)
            __builtin_prefetch(base + steps[i + kAhead].state, 1);
        const DirtyStep step = steps[i];
        if (step.kind != DirtyStep::kMark) {
            i = replayRare(region, i);
            continue;
        }
        unsigned char& dirty = base[step.state].dirty;
        const unsigned char mask = static_cast<unsigned char>(step.mask);
        if ((dirty & mask) == mask) {
            i = step.end; // already dirty: so is everything downstream
            continue;
        }
        dirty |= mask;
        ++i;
    }
}

struct RegionKey {
    PlugAddress plug;
    bool includeSelf;
    bool operator==(const RegionKey& other) const
    {
        return includeSelf == other.includeSelf && sameCompletePlug(plug, other.plug);
    }
};

struct RegionKeyHash {
    size_t operator()(const RegionKey& key) const noexcept
    {
        size_t h = std::hash<const void*>()(key.plug.node);
        h = h * 31u + std::hash<const void*>()(key.plug.attribute);
        for (int k = 0; k < key.plug.count; ++k)
            h = h * 31u + key.plug.indices[k];
        return h * 2u + (key.includeSelf ? 1u : 0u);
    }
};

// The recorded regions by start plug. A plug's region is recorded the second time it is set
// in one epoch: the first time only its key is noted, in a small table that allocates nothing,
// so that a plug set once (a file being read sets thousands) costs only the walk and leaves the
// heap as it was. The regions are forgotten when their number passes a bound.
constexpr size_t kMaxRegions = 256;
std::unordered_map<RegionKey, DirtyRegion, RegionKeyHash> g_regions;

struct SeenKey {
    RegionKey key;
    unsigned long epoch = 0;
    bool used = false;
};
constexpr size_t kSeenKeys = 64;
SeenKey g_seen[kSeenKeys];

} // namespace

void Evaluation::dirty(const PlugAddress& start, bool includeSelf)
{
    if (start.isNull() || !start.node->alive()) {
        dirtyWalk(start, includeSelf);
        return;
    }
    const RegionKey key{start, includeSelf};
    const unsigned long epoch = detail::g_graphEpoch;
    auto it = g_regions.find(key);
    if (it == g_regions.end()) {
        SeenKey& seen = g_seen[RegionKeyHash()(key) % kSeenKeys];
        if (!seen.used || seen.epoch != epoch || !(seen.key == key)) {
            seen = {key, epoch, true};
            dirtyWalk(start, includeSelf);
            return;
        }
        if (g_regions.size() >= kMaxRegions)
            g_regions.clear();
        it = g_regions.try_emplace(key).first;
        it->second.epoch = epoch;
        it->second.state = DirtyRegion::State::kSeen;
    }
    DirtyRegion& region = it->second;
    if (region.epoch != epoch) {
        region.epoch = epoch;
        region.state = DirtyRegion::State::kSeen;
        dirtyWalk(start, includeSelf);
        return;
    }
    if (region.state == DirtyRegion::State::kSeen)
        region.state = recordRegion(start, includeSelf, region) ? DirtyRegion::State::kRecorded
                                                                : DirtyRegion::State::kWalked;
    if (region.state == DirtyRegion::State::kRecorded)
        replayRegion(region);
    else
        dirtyWalk(start, includeSelf);
}

// --- context ----------------------------------------------------------------------------------

double Evaluation::currentTimeSeconds()
{
    return detail::g_timedContext ? g_timeSeconds : TimeControl::instance().currentSeconds();
}

void Evaluation::setCurrent(const MDGContext& context)
{
    detail::g_timedContext = !context.isNormal();
    g_timeSeconds = context.timeSeconds();
}

MDGContext Evaluation::current()
{
    if (!detail::g_timedContext)
        return MDGContext();
    return MDGContext::fromSeconds(g_timeSeconds);
}

} // namespace vnhost

namespace vnhost {

bool Evaluation::isLocked(const PlugAddress& plug)
{
    for (const PlugAddress& locked : plug.node->lockedPlugs)
        if (locked.contains(plug))
            return true;
    return false;
}

void Evaluation::setLocked(const PlugAddress& plug, bool locked)
{
    auto& list = plug.node->lockedPlugs;
    auto it = std::find(list.begin(), list.end(), plug);
    const bool changes = locked == (it == list.end());
    if (locked && it == list.end())
        list.push_back(plug);
    else if (!locked && it != list.end())
        list.erase(it);
    if (changes && plug.node->callbackCount > 0) {
        MPlug p = PlugAccess::plug(plug);
        messages::attributeChanged(*plug.node,
            locked ? MNodeMessage::kAttributeLocked : MNodeMessage::kAttributeUnlocked, p, p);
    }
}

} // namespace vnhost
