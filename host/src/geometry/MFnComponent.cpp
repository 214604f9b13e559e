// MFnComponent and MFnSingleIndexedComponent over the host's component object.
#include "geometry/component.h"

#include <maya/MFnComponent.h>
#include <maya/MFnSingleIndexedComponent.h>

#include <algorithm>

using vnhost::geometry::Component;

namespace {

// The guard the methods below start with: it turns the held object into a component and, when
// asked, writes the status for both outcomes. A caller that gets null can therefore return at
// once, with kInvalidParameter already reported.
Component* held(const MObject& object, MStatus* status)
{
    Component* component = Component::from(object);
    if (status)
        *status = component ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return component;
}

} // namespace

MFnComponent::MFnComponent() = default;

MFnComponent::MFnComponent(MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnComponent::MFnComponent(const MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnComponent::~MFnComponent() = default;

MFn::Type MFnComponent::type() const
{
    return MFn::kComponent;
}

// A count of 0 can mean an empty component or none at all; only the status tells them apart.
int MFnComponent::elementCount(MStatus* ReturnStatus) const
{
    const Component* component = held(m_object, ReturnStatus);
    return component ? component->elementCount() : 0;
}

MFn::Type MFnComponent::componentType(MStatus* ReturnStatus) const
{
    const Component* component = held(m_object, ReturnStatus);
    return component ? component->componentType() : MFn::kInvalid;
}

// Without a component the answer is true, so that a caller who ignores the status does not go on
// to read elements.
bool MFnComponent::isEmpty(MStatus* ReturnStatus) const
{
    const Component* component = held(m_object, ReturnStatus);
    return !component || component->isEmpty();
}

bool MFnComponent::isEqual(MObject& other, MStatus* ReturnStatus) const
{
    const Component* component = held(m_object, ReturnStatus);
    const Component* otherComponent = Component::from(other);
    // held() has already reported a missing component of this set; what is left to report is a
    // missing other one. False with kSuccess thus means that both exist and differ.
    if (component && !otherComponent && ReturnStatus)
        *ReturnStatus = MStatus::kInvalidParameter;
    return component && otherComponent && component->isEqual(*otherComponent);
}

bool MFnComponent::isComplete(MStatus* ReturnStatus) const
{
    const Component* component = held(m_object, ReturnStatus);
    return component && component->isComplete();
}

// Marking the component complete passes its present count back in, so a count given earlier
// through setCompleteData() is kept. Clearing the mark passes -1 instead.
MStatus MFnComponent::setComplete(bool complete)
{
    MStatus status;
    Component* component = held(m_object, &status);
    if (component)
        component->setComplete(complete, complete ? component->completeCount() : -1);
    return status;
}

bool MFnComponent::hasWeights() const
{
    const Component* component = held(m_object, nullptr);
    return component && component->hasWeights();
}

MWeight MFnComponent::weight(int index, MStatus* ReturnStatus) const
{
    const Component* component = held(m_object, ReturnStatus);
    if (!component)
        return MWeight();
    // The index is a position within the component, not a vertex number: for the elements 4 and 9,
    // positions 0 and 1 are accepted and 4 is refused.
    if (index < 0 || index >= component->elementCount()) {
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return MWeight();
    }
    return MWeight(component->weight(index));
}

MStatus MFnComponent::setWeight(int index, const MWeight& weight)
{
    MStatus status;
    Component* component = held(m_object, &status);
    if (!component)
        return status;
    if (index < 0 || index >= component->elementCount())
        return MStatus::kInvalidParameter;
    // Only the influence of the MWeight is handed to the component.
    component->setWeight(index, weight.influence());
    return MStatus::kSuccess;
}

MFnSingleIndexedComponent::MFnSingleIndexedComponent() = default;

MFnSingleIndexedComponent::MFnSingleIndexedComponent(MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnSingleIndexedComponent::MFnSingleIndexedComponent(const MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnSingleIndexedComponent::~MFnSingleIndexedComponent() = default;

MFn::Type MFnSingleIndexedComponent::type() const
{
    return MFn::kSingleIndexedComponent;
}

// A refused type returns before m_object is assigned, so the function set keeps what it held. On
// success it is bound to the new component, and addElement() can follow directly.
MObject MFnSingleIndexedComponent::create(MFn::Type compType, MStatus* ReturnStatus)
{
    // Mesh vertices, edges and faces are the single-indexed components of this host.
    if (compType != MFn::kMeshVertComponent && compType != MFn::kMeshEdgeComponent
        && compType != MFn::kMeshPolygonComponent) {
        if (ReturnStatus)
            *ReturnStatus = MStatus::kInvalidParameter;
        return MObject();
    }
    m_object = Component::create(compType);
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

MStatus MFnSingleIndexedComponent::addElement(int element)
{
    MStatus status;
    Component* component = held(m_object, &status);
    if (!component)
        return status;
    return component->addElement(element) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

// With {3, -1, 5} the first loop returns before 3 has been added, which is why checking and adding
// are two separate passes.
MStatus MFnSingleIndexedComponent::addElements(MIntArray& elements)
{
    MStatus status;
    Component* component = held(m_object, &status);
    if (!component)
        return status;
    // All or nothing: a negative index refuses the whole array.
    for (unsigned int i = 0; i < elements.length(); ++i)
        if (elements[i] < 0)
            return MStatus::kInvalidParameter;
    for (unsigned int i = 0; i < elements.length(); ++i)
        component->addElement(elements[i]);
    return MStatus::kSuccess;
}

// A negative value from the component means there is no element at that position. It is returned
// as it is, and turns the status from kSuccess into kInvalidParameter.
int MFnSingleIndexedComponent::element(int index, MStatus* ReturnStatus) const
{
    const Component* component = held(m_object, ReturnStatus);
    if (!component)
        return -1;
    const int value = component->element(index);
    if (value < 0 && ReturnStatus)
        *ReturnStatus = MStatus::kInvalidParameter;
    return value;
}

// Replaces the contents of the array, but leaves them alone when no component is held, since the
// clear comes after the check.
MStatus MFnSingleIndexedComponent::getElements(MIntArray& elements) const
{
    MStatus status;
    const Component* component = held(m_object, &status);
    if (!component)
        return status;
    elements.clear();
    const int count = component->elementCount();
    for (int i = 0; i < count; ++i)
        elements.append(component->element(i));
    return MStatus::kSuccess;
}

int MFnSingleIndexedComponent::elementMax(MStatus* ReturnStatus) const
{
    const Component* component = held(m_object, ReturnStatus);
    return component ? component->elementMax() : -1;
}

// Zero is a valid count, for a mesh without elements of this kind; a negative one is refused
// before the component changes.
MStatus MFnSingleIndexedComponent::setCompleteData(int numElements)
{
    MStatus status;
    Component* component = held(m_object, &status);
    if (!component)
        return status;
    if (numElements < 0)
        return MStatus::kInvalidParameter;
    component->setComplete(true, numElements);
    return MStatus::kSuccess;
}

// Returns kSuccess with 0 for a component that is not complete, and also for a complete one whose
// stored count is negative. Callers who need to tell these apart must ask isComplete().
MStatus MFnSingleIndexedComponent::getCompleteData(int& numElements) const
{
    MStatus status;
    const Component* component = held(m_object, &status);
    if (!component)
        return status;
    numElements = component->isComplete() ? std::max(component->completeCount(), 0) : 0;
    return MStatus::kSuccess;
}
