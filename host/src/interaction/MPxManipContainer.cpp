// MPxManipContainer: manipulator containers, their children, values and conversions.
#include "base/output.h"
#include "dg/node.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "interaction/manipContainer.h"
#include "interaction/manipDraw.h"

#include <maya/MFnNumericData.h>
#include <maya/MPxManipContainer.h>

#include <cmath>

namespace vnhost::manip {

// Holds a manipulator container's children and their numbered values, and moves values between
// them and a node's plugs. Adding a child reserves consecutive value slots, and those numbers are
// what the function sets and conversions use. Once connectToDependNode has marked the container
// connected, updateFromPlugs calls the plug-in's plugToManipConversion for each registered value
// and stores the result in the child. The getConverter methods let a plug-in's conversions read
// manipulator values and registered plugs. Children have to be added before conversions are
// registered on them, and newManipulator runs createChildren for that purpose after making the
// node.
MFn::Type ManipChild::apiType() const
{
    switch (kind) {
    case Kind::FreePointTriad: return MFn::kFreePointTriadManip;
    case Kind::Rotate: return MFn::kRotateManip;
    case Kind::Direction: return MFn::kDirectionManip;
    }
    return MFn::kManipulator3D;
}

// This is what MFnManip3D::attach checks, so a child answers to its own kind and the general types
// but never to another kind.
bool ManipChild::hasFn(MFn::Type type) const
{
    return type == apiType() || type == MFn::kManipulator3D || type == MFn::kManipulator
        || type == MFn::kBase;
}

// The counts must match the `which` branches of getValue and setValue and the offsets used by the
// index methods. A new kind needs a case in each of them.
unsigned int ManipChild::valueCount() const
{
    switch (kind) {
    case Kind::FreePointTriad: return 1;
    case Kind::Rotate: return 2;
    case Kind::Direction: return 3;
    }
    return 0;
}

// Works on a copy, so normalizing never alters the stored direction. A zero direction is left as
// it is, which puts the end on the start point and avoids a division by zero.
MPoint ManipChild::endPoint() const
{
    MVector d = direction;
    if (normalize && d.length() > 0.0)
        d.normalize();
    return start + d;
}

// Function sets may still refer to a child after the container is gone; clearing the flag makes
// MFnManip3D::child refuse it.
ContainerData::~ContainerData()
{
    for (const auto& child : children)
        child->alive = false;
}

ManipChild& ContainerData::addChild(
    ManipChild::Kind kind, const std::string& typeName, const std::string& name)
{
    // The current slot count becomes the child's firstValue, so it has to be read before the loop
    // adds the child's own slots. After a triad and a rotate manipulator, a direction child starts
    // at 3 and takes slots 3, 4 and 5.
    auto child = std::make_shared<ManipChild>(
        kind, typeName, name, static_cast<unsigned int>(values.size()));
    // Slots hold raw pointers; the shared pointer stored in `children` keeps them valid. Each
    // child is its own heap object, so growth of either list does not move it.
    for (unsigned int i = 0; i < child->valueCount(); ++i)
        values.push_back({child.get(), i});
    children.push_back(child);
    return *child;
}

// Null when the index is out of range. The pointer leads into the vector, so it must not be kept
// across an addChild call, which can move the slots.
const ValueSlot* ContainerData::slot(unsigned int index) const
{
    return index < values.size() ? &values[index] : nullptr;
}

// Gives any value as three doubles. Returns false and leaves `out` untouched when there is no such
// value.
bool ContainerData::getValue(unsigned int index, double out[3]) const
{
    const ValueSlot* s = slot(index);
    if (!s)
        return false;
    const ManipChild& c = *s->child;
    auto put = [&](double x, double y, double z) {
        out[0] = x;
        out[1] = y;
        out[2] = z;
    };
    switch (c.kind) {
    case ManipChild::Kind::FreePointTriad: put(c.point.x, c.point.y, c.point.z); break;
    case ManipChild::Kind::Rotate:
        if (s->which == 0)
            put(c.rotation.x, c.rotation.y, c.rotation.z);
        else
            put(c.center.x, c.center.y, c.center.z);
        break;
    case ManipChild::Kind::Direction: {
        // Taken from endPoint(), so the end value follows the normalize flag while the direction
        // value is read as stored.
        const MPoint end = c.endPoint();
        if (s->which == 0)
            put(c.start.x, c.start.y, c.start.z);
        else if (s->which == 1)
            put(end.x, end.y, end.z);
        else
            put(c.direction.x, c.direction.y, c.direction.z);
        break;
    }
    }
    return true;
}

bool ContainerData::setValue(unsigned int index, const double in[3])
{
    const ValueSlot* s = slot(index);
    if (!s)
        return false;
    ManipChild& c = *s->child;
    switch (c.kind) {
    case ManipChild::Kind::FreePointTriad: c.point = MPoint(in[0], in[1], in[2]); break;
    case ManipChild::Kind::Rotate:
        if (s->which == 0)
            c.rotation = MEulerRotation(in[0], in[1], in[2]);
        else
            c.center = MPoint(in[0], in[1], in[2]);
        break;
    // An end point is stored as its offset from the current start: start (1,0,0) and end (1,0,5)
    // give direction (0,0,5). With normalize on, the same value then reads back as (1,0,1).
    // Setting the start leaves the direction alone, so the end moves with it and the order of the
    // two sets matters.
    case ManipChild::Kind::Direction:
        if (s->which == 0)
            c.start = MPoint(in[0], in[1], in[2]);
        else if (s->which == 1)
            c.direction = MPoint(in[0], in[1], in[2]) - c.start;
        else
            c.direction = MVector(in[0], in[1], in[2]);
        break;
    }
    return true;
}

// Flattens conversion data to three doubles, zeroing them first so that components the data lacks
// are 0: the number 2.5 becomes (2.5, 0, 0). False for object data that is not numeric or not one
// of the types below, in which case the caller should not use `out`.
bool manipDataValues(const MManipData& data, double out[3])
{
    out[0] = out[1] = out[2] = 0.0;
    if (data.isSimple()) {
        out[0] = data.asDouble();
        return true;
    }
    MObject object = data.asMObject();
    MStatus status;
    MFnNumericData numeric(object, &status);
    if (!status)
        return false;
    switch (numeric.numericType()) {
    case MFnNumericData::k3Double: return bool(numeric.getData(out[0], out[1], out[2]));
    case MFnNumericData::k2Double: return bool(numeric.getData(out[0], out[1]));
    // Read through floats because the data holds floats, then widened to the caller's doubles.
    case MFnNumericData::k3Float: {
        float f[3] = {0, 0, 0};
        if (!numeric.getData(f[0], f[1], f[2]))
            return false;
        for (int i = 0; i < 3; ++i)
            out[i] = f[i];
        return true;
    }
    default: return false;
    }
}

void ContainerData::updateFromPlugs()
{
    if (!live())
        return;
    // A conversion may read a value an earlier one in the same pass has just set (a rotation
    // centre read from a direction end point): a pass that changed something runs once more,
    // so the values settle as they would while the host keeps them in step with the plugs.
    for (int pass = 0; pass < 2; ++pass) {
        bool changed = false;
        // Runs in registration order. Say the end is registered before the start, the old start is
        // (0,0,0), and the plugs give end (5,0,0) and start (1,0,0). Pass one stores direction
        // (5,0,0) and then moves the start, so the end reads (6,0,0); pass two corrects the
        // direction to (4,0,0).
        for (unsigned int index : plugToManip) {
            const MManipData data = owner.plugToManipConversion(index);
            double v[3] = {0, 0, 0};
            // Unreadable data skips this value only: the child keeps what it had and the other
            // conversions still run.
            if (!manipDataValues(data, v))
                continue;
            // Infinities and NaN are kept out of the children. A NaN would also compare unequal to
            // itself and so count as a change on each pass.
            if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
                continue;
            double before[3] = {0, 0, 0};
            getValue(index, before);
            // Compares with what the value reads back as before it is set. A normalized end point
            // may read back shorter than what was set, so `changed` can stay true for unchanged
            // plugs; the fixed limit of two passes is what ends the loop then.
            changed = changed || before[0] != v[0] || before[1] != v[1] || before[2] != v[2];
            setValue(index, v);
        }
        if (!changed)
            break;
    }
}

// The flag alone is not enough, since the node can be deleted after connecting; updateFromPlugs
// then does nothing and the children keep their last values.
bool ContainerData::live() const
{
    const Node* node = Node::from(connectedNode);
    return connected && node && node->isAlive();
}

// Null for an object that is not a node, for a node no longer alive, and for one whose user node
// is not a container. The pointer is borrowed from the node.
MPxManipContainer* containerOf(const MObject& object)
{
    const Node* node = Node::from(object);
    if (!node || !node->isAlive())
        return nullptr;
    return dynamic_cast<MPxManipContainer*>(node->userNode());
}

} // namespace vnhost::manip

using vnhost::manip::ContainerData;
using vnhost::manip::ManipChild;

namespace {

void setStatus(MStatus* out, MStatus status)
{
    if (out)
        *out = status;
}

// Puts the child last, where the function sets' path constructors look for it. shared_from_this
// needs the child to be owned by a shared_ptr, as addChild arranges; the const cast is there
// because MObject is built from a non-const one.
MDagPath childPath(const MPxManipContainer& container, const ManipChild& child)
{
    return MDagPath::fromNodes({container.thisMObject(),
        MObject(std::const_pointer_cast<vnhost::Object>(child.shared_from_this()))});
}

} // namespace

// The data keeps a reference back to this container so that updateFromPlugs can call the virtual
// conversion. Being held by unique_ptr, it goes away with the container.
MPxManipContainer::MPxManipContainer() : m_data(std::make_unique<ContainerData>(*this)) { }
MPxManipContainer::~MPxManipContainer() = default;

MPxNode::Type MPxManipContainer::type() const
{
    return kManipContainer;
}

MStatus MPxManipContainer::initialize()
{
    return MStatus::kSuccess;
}

MPxManipContainer* MPxManipContainer::newManipulator(
    const MString& manipName, MObject& manipObject, MStatus* ReturnStatus)
{
    // Cleared first, so each failing exit leaves the caller with a null object to match the null
    // pointer returned.
    manipObject = MObject();
    const vnhost::NodeType* type = vnhost::NodeTypeRegistry::instance().find(manipName.str());
    // Checked before makeNode, so a wrong name or an ordinary node type fails without adding a
    // node to the scene.
    if (!type || type->kind != MPxNode::kManipContainer) {
        vnhost::output::error("newManipulator: '" + manipName.str()
            + "' is not a registered manipulator container type.");
        setStatus(ReturnStatus, MStatus::kInvalidParameter);
        return nullptr;
    }
    MStatus status;
    MObject object = vnhost::Scene::instance().makeNode(manipName.str(), "", MObject(), &status);
    MPxManipContainer* container = vnhost::manip::containerOf(object);
    // A node may have been made even though no container is behind it, so it is discarded before
    // failing.
    if (!status || !container) {
        if (!object.isNull())
            vnhost::Scene::instance().discardMadeNode(object);
        setStatus(ReturnStatus, MStatus::kFailure);
        return nullptr;
    }
    // Must come after makeNode, because adding children builds paths from thisMObject(). If it
    // fails, the node is discarded with whatever children it had gained, and the plug-in's own
    // status is passed on.
    status = container->createChildren();
    if (!status) {
        vnhost::output::error("newManipulator: the createChildren of '" + manipName.str()
            + "' failed; no manipulator was made.");
        vnhost::Scene::instance().discardMadeNode(object);
        setStatus(ReturnStatus, status);
        return nullptr;
    }
    manipObject = object;
    setStatus(ReturnStatus, MStatus::kSuccess);
    return container;
}

MStatus MPxManipContainer::addToManipConnectTable(MTypeId&)
{
    return MStatus::kSuccess;
}

MStatus MPxManipContainer::removeFromManipConnectTable(MTypeId&)
{
    return MStatus::kSuccess;
}

MStatus MPxManipContainer::createChildren()
{
    return MStatus::kSuccess;
}

MStatus MPxManipContainer::connectToDependNode(const MObject& node)
{
    const vnhost::Node* n = vnhost::Node::from(node);
    if (!n || !n->isAlive()) {
        vnhost::output::error("connectToDependNode: the object is not a node in the scene.");
        return MStatus::kInvalidParameter;
    }
    // Both fields are set before updateFromPlugs, which returns at once unless live() holds.
    // Conversions registered later are not run by this call, so a plug-in that wants its children
    // placed on connecting registers them first.
    m_data->connectedNode = node;
    m_data->connected = true;
    m_data->updateFromPlugs();
    return MStatus::kSuccess;
}

MDagPath MPxManipContainer::addFreePointTriadManip(
    const MString& manipName, const MString& pointName)
{
    return childPath(*this,
        m_data->addChild(ManipChild::Kind::FreePointTriad, manipName.str(), pointName.str()));
}

MDagPath MPxManipContainer::addDirectionManip(
    const MString& manipName, const MString& directionName)
{
    return childPath(
        *this, m_data->addChild(ManipChild::Kind::Direction, manipName.str(), directionName.str()));
}

MDagPath MPxManipContainer::addRotateManip(const MString& manipName, const MString& rotationName)
{
    return childPath(
        *this, m_data->addChild(ManipChild::Kind::Rotate, manipName.str(), rotationName.str()));
}

namespace {

// Unlike the function sets' helper of the same name, this only warns and hands back an empty path.
// A function set built from that path fails to attach with kInvalidParameter.
MDagPath notBuilt(const char* what)
{
    vnhost::output::warning(std::string(what) + ": this host has no such manipulator.");
    return MDagPath();
}

} // namespace

MDagPath MPxManipContainer::addDistanceManip(const MString&, const MString&)
{
    return notBuilt("addDistanceManip");
}
MDagPath MPxManipContainer::addScaleManip(const MString&, const MString&)
{
    return notBuilt("addScaleManip");
}
MDagPath MPxManipContainer::addToggleManip(const MString&, const MString&)
{
    return notBuilt("addToggleManip");
}
MDagPath MPxManipContainer::addStateManip(const MString&, const MString&)
{
    return notBuilt("addStateManip");
}

MStatus MPxManipContainer::finishAddingManips()
{
    m_data->finished = true;
    return MStatus::kSuccess;
}

MManipData MPxManipContainer::plugToManipConversion(unsigned int)
{
    return MManipData();
}

MManipData MPxManipContainer::manipToPlugConversion(unsigned int)
{
    return MManipData();
}

void MPxManipContainer::addPlugToManipConversion(unsigned int manipIndex)
{
    // Checking here, with slots never removed in this code, means getValue and setValue find the
    // slot later in updateFromPlugs. The same index may be added twice and is then converted twice
    // per pass.
    if (!m_data->slot(manipIndex)) {
        vnhost::output::error("addPlugToManipConversion: there is no manipulator value "
            + std::to_string(manipIndex) + ".");
        return;
    }
    m_data->plugToManip.push_back(manipIndex);
}

// Returns the plug's place in its own list, counted from 0 and separate from the manipulator value
// numbers: the first plug is 0 however many values the children have. Pass the result to
// getConverterPlugValue, not to getConverterManipValue.
unsigned int MPxManipContainer::addManipToPlugConversion(MPlug& plug)
{
    m_data->manipToPlug.push_back(plug);
    return static_cast<unsigned int>(m_data->manipToPlug.size() - 1);
}

void MPxManipContainer::addPlugToManipConversionCallback(
    unsigned int manipIndex, plugToManipConversionCallback)
{
    // The virtual conversion is what this host calls.
    addPlugToManipConversion(manipIndex);
}

// The function pointer is not kept; the plug is registered just as it is without one.
unsigned int MPxManipContainer::addManipToPlugConversionCallback(
    MPlug& plug, manipToPlugConversionCallback)
{
    return addManipToPlugConversion(plug);
}

namespace {

MStatus read(const ContainerData& data, unsigned int index, double v[3])
{
    return data.getValue(index, v) ? MStatus::kSuccess : MStatus::kInvalidParameter;
}

} // namespace

// The getConverterManipValue overloads differ only in how they read the three stored doubles, and
// none checks that the value suits the type asked for. On a bad index they leave the caller's
// variable unchanged.
MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, unsigned int& value)
{
    double v[3] = {0, 0, 0};
    const MStatus status = read(*m_data, manipIndex, v);
    if (status)
        value = static_cast<unsigned int>(v[0]);
    return status;
}

// Takes the first component only, so asking for a triad's point this way gives its x.
MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, double& value)
{
    double v[3] = {0, 0, 0};
    const MStatus status = read(*m_data, manipIndex, v);
    if (status)
        value = v[0];
    return status;
}

MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, double& x, double& y)
{
    double v[3] = {0, 0, 0};
    const MStatus status = read(*m_data, manipIndex, v);
    if (status) {
        x = v[0];
        y = v[1];
    }
    return status;
}

MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, MPoint& point)
{
    double v[3] = {0, 0, 0};
    const MStatus status = read(*m_data, manipIndex, v);
    if (status)
        point = MPoint(v[0], v[1], v[2]);
    return status;
}

MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, MVector& vector)
{
    double v[3] = {0, 0, 0};
    const MStatus status = read(*m_data, manipIndex, v);
    if (status)
        vector = MVector(v[0], v[1], v[2]);
    return status;
}

// The three numbers are used as angles with MEulerRotation's default order, because getValue
// passes on x, y and z but no rotation order.
MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, MEulerRotation& rotation)
{
    double v[3] = {0, 0, 0};
    const MStatus status = read(*m_data, manipIndex, v);
    if (status)
        rotation = MEulerRotation(v[0], v[1], v[2]);
    return status;
}

// Goes through the Euler overload, so it makes sense for a rotation value; a point would be taken
// as angles. The MTransformationMatrix overload builds on this one in turn.
MStatus MPxManipContainer::getConverterManipValue(unsigned int manipIndex, MMatrix& matrix)
{
    MEulerRotation rotation;
    const MStatus status = getConverterManipValue(manipIndex, rotation);
    if (status)
        matrix = rotation.asMatrix();
    return status;
}

MStatus MPxManipContainer::getConverterManipValue(
    unsigned int manipIndex, MTransformationMatrix& xform)
{
    MMatrix matrix;
    const MStatus status = getConverterManipValue(manipIndex, matrix);
    if (status)
        xform = MTransformationMatrix(matrix);
    return status;
}

namespace {

// Reads a registered plug into three doubles, zeroed first. A plug without children fills v[0]
// only; a compound fills one entry per child, up to three, so two children leave v[2] at 0. An
// index out of range or a null plug gives kInvalidParameter with all three at 0.
MStatus plugValues(const ContainerData& data, unsigned int plugIndex, double v[3])
{
    v[0] = v[1] = v[2] = 0.0;
    if (plugIndex >= data.manipToPlug.size())
        return MStatus::kInvalidParameter;
    MPlug plug = data.manipToPlug[plugIndex];
    if (plug.isNull())
        return MStatus::kInvalidParameter;
    const unsigned int n = plug.numChildren();
    if (n == 0)
        return plug.getValue(v[0]);
    for (unsigned int i = 0; i < n && i < 3; ++i) {
        // Stops at the first child that cannot be read, so the values before it are already filled
        // in when the failure is returned.
        const MStatus status = plug.child(i).getValue(v[i]);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

} // namespace

// Unlike the getConverterManipValue overloads, the plug versions write their result even on
// failure, so a bad index sets the caller's variable to 0 and only the status shows it.
MStatus MPxManipContainer::getConverterPlugValue(unsigned int plugIndex, double& value)
{
    double v[3] = {0, 0, 0};
    const MStatus status = plugValues(*m_data, plugIndex, v);
    value = v[0];
    return status;
}

MStatus MPxManipContainer::getConverterPlugValue(unsigned int plugIndex, double& x, double& y)
{
    double v[3] = {0, 0, 0};
    const MStatus status = plugValues(*m_data, plugIndex, v);
    x = v[0];
    y = v[1];
    return status;
}

MStatus MPxManipContainer::getConverterPlugValue(unsigned int plugIndex, MPoint& point)
{
    double v[3] = {0, 0, 0};
    const MStatus status = plugValues(*m_data, plugIndex, v);
    point = MPoint(v[0], v[1], v[2]);
    return status;
}

MStatus MPxManipContainer::getConverterPlugValue(unsigned int plugIndex, MVector& vector)
{
    double v[3] = {0, 0, 0};
    const MStatus status = plugValues(*m_data, plugIndex, v);
    vector = MVector(v[0], v[1], v[2]);
    return status;
}

// On a bad index the rotation is zero, so the caller gets an identity matrix along with the failed
// status.
MStatus MPxManipContainer::getConverterPlugValue(unsigned int plugIndex, MMatrix& matrix)
{
    MEulerRotation rotation;
    const MStatus status = getConverterPlugValue(plugIndex, rotation);
    matrix = rotation.asMatrix();
    return status;
}

MStatus MPxManipContainer::getConverterPlugValue(unsigned int plugIndex, MEulerRotation& rotation)
{
    double v[3] = {0, 0, 0};
    const MStatus status = plugValues(*m_data, plugIndex, v);
    rotation = MEulerRotation(v[0], v[1], v[2]);
    return status;
}

// The base versions of press, drag and release do nothing and answer kUnknownParameter, which
// keeps an event nobody handled apart from one an override handled with kSuccess.
MStatus MPxManipContainer::doPress()
{
    return MStatus::kUnknownParameter;
}

MStatus MPxManipContainer::doDrag()
{
    return MStatus::kUnknownParameter;
}

MStatus MPxManipContainer::doRelease()
{
    return MStatus::kUnknownParameter;
}

// Draws the children from the container's data and the view alone; the path and display settings
// are not used. An override that does not call this version skips this drawing of the children.
void MPxManipContainer::draw(
    M3dView& view, const MDagPath&, M3dView::DisplayStyle, M3dView::DisplayStatus)
{
    vnhost::manip::drawChildren(*m_data, view);
}

void MPxManipContainer::preDrawUI(const M3dView&) { }

void MPxManipContainer::drawUI(MHWRender::MUIDrawManager&, const MHWRender::MFrameContext&) const {
}

bool MPxManipContainer::isManipActive(const MFn::Type& manipType, MObject& manipObject)
{
    return vnhost::manip::activeChild(*m_data, manipType, manipObject);
}
