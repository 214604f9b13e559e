// MFnGeometryFilter: reading a deformer's geometry connections and its envelope.
#include "base/output.h"
#include "geometry/deformerAlgo.h"

#include <maya/MDagPath.h>
#include <maya/MFnGeometryFilter.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MPxGeometryFilter.h>

#include <algorithm>

namespace {

// Lets a method report a code and return a value in one statement, also when the caller passed no
// status pointer.
template <typename T> T withStatus(MStatus* status, MStatus code, T value)
{
    if (status)
        *status = code;
    return value;
}

} // namespace

MFnGeometryFilter::MFnGeometryFilter() = default;

MFnGeometryFilter::MFnGeometryFilter(MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnGeometryFilter::MFnGeometryFilter(const MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnGeometryFilter::~MFnGeometryFilter() = default;

MFn::Type MFnGeometryFilter::type() const
{
    return MFn::kGeometryFilt;
}

// Two failures are kept apart: kInvalidParameter when the set holds no geometry filter, and
// kFailure when the filter has no deformer set.
MObject MFnGeometryFilter::deformerSet(MStatus* ReturnStatus) const
{
    if (!hasObj(MFn::kGeometryFilt))
        return withStatus(ReturnStatus, MStatus::kInvalidParameter, MObject());
    const MObject set = vnhost::geometry::deformerSetOf(m_object);
    return withStatus(ReturnStatus, set.isNull() ? MStatus::kFailure : MStatus::kSuccess, set);
}

MStatus MFnGeometryFilter::getInputGeometry(MObjectArray& objects) const
{
    // Cleared before the check, so a failing call leaves an empty array and not the results of an
    // earlier one.
    objects.clear();
    if (!hasObj(MFn::kGeometryFilt))
        return MStatus::kInvalidParameter;
    for (unsigned int index : vnhost::geometry::inputIndices(m_object)) {
        const MObject shape = vnhost::geometry::inputShapeOf(m_object, index);
        // Inputs without a shape are skipped, so positions in the array are not input indices: if
        // the inputs are 0, 2 and 5 and input 2 has no shape, the shape of input 5 stands at
        // position 1.
        if (!shape.isNull())
            objects.append(shape);
    }
    return MStatus::kSuccess;
}

MStatus MFnGeometryFilter::getOutputGeometry(MObjectArray& objects) const
{
    objects.clear();
    if (!hasObj(MFn::kGeometryFilt))
        return MStatus::kInvalidParameter;
    for (unsigned int index : vnhost::geometry::connectedOutputIndices(m_object)) {
        const MObject shape = vnhost::geometry::outputShapeOf(m_object, index);
        if (!shape.isNull())
            objects.append(shape);
    }
    return MStatus::kSuccess;
}

// Takes the input's own index, as inputIndices() lists it, and not a position in the array from
// getInputGeometry().
MObject MFnGeometryFilter::inputShapeAtIndex(unsigned int index, MStatus* ReturnStatus) const
{
    if (!hasObj(MFn::kGeometryFilt))
        return withStatus(ReturnStatus, MStatus::kInvalidParameter, MObject());
    const MObject shape = vnhost::geometry::inputShapeOf(m_object, index);
    return withStatus(ReturnStatus, shape.isNull() ? MStatus::kFailure : MStatus::kSuccess, shape);
}

MObject MFnGeometryFilter::outputShapeAtIndex(unsigned int index, MStatus* ReturnStatus) const
{
    if (!hasObj(MFn::kGeometryFilt))
        return withStatus(ReturnStatus, MStatus::kInvalidParameter, MObject());
    const MObject shape = vnhost::geometry::outputShapeOf(m_object, index);
    return withStatus(ReturnStatus, shape.isNull() ? MStatus::kFailure : MStatus::kSuccess, shape);
}

// A failure returns 0, which is a valid index as well, so the status has to be read before the
// result is used.
unsigned int MFnGeometryFilter::indexForOutputShape(
    const MObject& shape, MStatus* ReturnStatus) const
{
    if (!hasObj(MFn::kGeometryFilt) || shape.isNull())
        return withStatus(ReturnStatus, MStatus::kInvalidParameter, 0u);
    // The first match wins: a shape reached from several outputs is reported under the one listed
    // first.
    for (unsigned int index : vnhost::geometry::connectedOutputIndices(m_object))
        if (vnhost::geometry::outputShapeOf(m_object, index) == shape)
            return withStatus(ReturnStatus, MStatus::kSuccess, index);
    return withStatus(ReturnStatus, MStatus::kFailure, 0u);
}

// The path is left alone when the filter or the output shape is missing. A shape with several
// instances has several paths, and this yields one of them.
MStatus MFnGeometryFilter::getPathAtIndex(unsigned int index, MDagPath& path) const
{
    if (!hasObj(MFn::kGeometryFilt))
        return MStatus::kInvalidParameter;
    const MObject shape = vnhost::geometry::outputShapeOf(m_object, index);
    if (shape.isNull())
        return MStatus::kFailure;
    return MDagPath::getAPathTo(shape, path);
}

unsigned int MFnGeometryFilter::groupIdAtIndex(unsigned int index, MStatus* ReturnStatus) const
{
    if (!hasObj(MFn::kGeometryFilt))
        return withStatus(ReturnStatus, MStatus::kInvalidParameter, 0u);
    const std::vector<unsigned int> inputs = vnhost::geometry::inputIndices(m_object);
    // The index is looked up among the existing inputs first, so an unknown one is reported as
    // kFailure and not read as a group id.
    if (std::find(inputs.begin(), inputs.end(), index) == inputs.end())
        return withStatus(ReturnStatus, MStatus::kFailure, 0u);
    // The group id is a child of each input element, so the element must be chosen before the
    // child.
    MPlug group = MPlug(m_object, MPxGeometryFilter::input)
                      .elementByLogicalIndex(index)
                      .child(MPxGeometryFilter::groupId);
    return withStatus(ReturnStatus, MStatus::kSuccess, static_cast<unsigned int>(group.asInt()));
}

unsigned int MFnGeometryFilter::numOutputConnections(MStatus* ReturnStatus) const
{
    if (!hasObj(MFn::kGeometryFilt))
        return withStatus(ReturnStatus, MStatus::kInvalidParameter, 0u);
    return withStatus(ReturnStatus, MStatus::kSuccess,
        static_cast<unsigned int>(vnhost::geometry::connectedOutputIndices(m_object).size()));
}

// Turns a running number into the output's own index: with the outputs 0, 3 and 4 connected,
// number 1 gives 3. Looping up to numOutputConnections() thus reaches each connected output once,
// even where the indices have gaps.
unsigned int MFnGeometryFilter::indexForOutputConnection(
    unsigned int connectionIndex, MStatus* ReturnStatus) const
{
    if (!hasObj(MFn::kGeometryFilt))
        return withStatus(ReturnStatus, MStatus::kInvalidParameter, 0u);
    const std::vector<unsigned int> connected = vnhost::geometry::connectedOutputIndices(m_object);
    if (connectionIndex >= connected.size())
        return withStatus(ReturnStatus, MStatus::kInvalidParameter, 0u);
    return withStatus(ReturnStatus, MStatus::kSuccess, connected[connectionIndex]);
}

// The 0 returned on failure is also a real envelope value; only the status separates the two.
float MFnGeometryFilter::envelope(MStatus* ReturnStatus) const
{
    if (!hasObj(MFn::kGeometryFilt))
        return withStatus(ReturnStatus, MStatus::kInvalidParameter, 0.0f);
    return withStatus(
        ReturnStatus, MStatus::kSuccess, MPlug(m_object, MPxGeometryFilter::envelope).asFloat());
}

// The value goes to the plug unclamped, and the plug's own status is returned, so a refused write
// reaches the caller.
MStatus MFnGeometryFilter::setEnvelope(float envelope)
{
    if (!hasObj(MFn::kGeometryFilt))
        return MStatus::kInvalidParameter;
    return MPlug(m_object, MPxGeometryFilter::envelope).setValue(envelope);
}
