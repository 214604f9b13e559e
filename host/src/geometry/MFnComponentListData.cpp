// MFnComponentListData: component lists kept as the selection strings of their runs.
#include "dg/data.h"
#include "geometry/component.h"

#include <maya/MFnComponentListData.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using vnhost::ComponentListData;
using vnhost::geometry::Component;

namespace {

/// The string names of the kinds a list holds.
struct Kind {
    MFn::Type type;
    const char* name;
};
// Both directions use this table: runsOf() looks up the name by type, and parseRun() the type by
// name. A kind without a row can be neither added to a list nor read back from one.
constexpr Kind kKinds[] = {{MFn::kMeshVertComponent, "vtx"}, {MFn::kMeshEdgeComponent, "e"},
    {MFn::kMeshPolygonComponent, "f"}};

// The cast gives null for other kinds of data too, so a function set on such an object reports
// kInvalidParameter.
ComponentListData* held(const MObject& object, MStatus* status)
{
    auto* data = dynamic_cast<ComponentListData*>(vnhost::Data::from(object));
    if (status)
        *status = data ? MStatus::kSuccess : MStatus::kInvalidParameter;
    return data;
}

/// The run strings of a component ("vtx[0:3]", "e[7]", "f[*]").
std::vector<std::string> runsOf(const Component& component)
{
    const char* name = nullptr;
    for (const Kind& kind : kKinds)
        if (kind.type == component.componentType())
            name = kind.name;
    // An unlisted kind yields no runs, which add() reports as kInvalidParameter.
    if (!name)
        return {};
    // The vertex kind's strings, renamed: the run syntax is the same for every kind.
    Component asVertices(MFn::kMeshVertComponent);
    if (component.isComplete())
        asVertices.setComplete(true, component.completeCount());
    for (int index : component.elements())
        asVertices.addElement(index);
    std::vector<std::string> runs = asVertices.suffixStrings();
    // The first three characters are the "vtx" of the borrowed kind: for an edge component
    // "vtx[0:3]" becomes "e" plus "[0:3]".
    for (std::string& run : runs)
        run = name + run.substr(3);
    return runs;
}

/// The component a run string names, or nothing.
std::optional<MObject> parseRun(const std::string& run)
{
    for (const Kind& kind : kKinds) {
        // The bracket belongs to the prefix, so the whole name has to match: "e[7]" is an edge
        // run, while "edge[7]" matches no row.
        const std::string prefix = std::string(kind.name) + "[";
        if (run.compare(0, prefix.size(), prefix) != 0)
            continue;
        // The reverse of the renaming in runsOf(): for "e[7]" the prefix has two characters, the
        // substring from position 1 is "[7]", and "vtx[7]" is parsed.
        const std::optional<MObject> vertices = Component::parseSuffix(
            "vtx" + run.substr(prefix.size() - 1), std::numeric_limits<int>::max());
        if (!vertices)
            return std::nullopt;
        // This pointer looks into the object that `vertices` holds, so `vertices` has to stay in
        // scope until the elements are copied.
        const Component* parsed = Component::from(*vertices);
        MObject result = Component::create(kind.type);
        Component* made = Component::from(result);
        if (parsed->isComplete())
            made->setComplete(true, parsed->completeCount());
        for (int index : parsed->elements())
            made->addElement(index);
        return result;
    }
    return std::nullopt;
}

} // namespace

MFnComponentListData::MFnComponentListData() = default;

MFnComponentListData::MFnComponentListData(MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnComponentListData::MFnComponentListData(const MObject& object, MStatus* ReturnStatus)
{
    const MStatus status = setObject(object);
    if (ReturnStatus)
        *ReturnStatus = status;
}

MFnComponentListData::~MFnComponentListData() = default;

MFn::Type MFnComponentListData::type() const
{
    return MFn::kComponentListData;
}

MObject MFnComponentListData::create(MStatus* ReturnStatus)
{
    m_object = MObject(std::make_shared<ComponentListData>());
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_object;
}

// Counts run strings, not added components: a component of the vertices 0 to 3 and 7 takes up two
// entries.
unsigned int MFnComponentListData::length(MStatus* ReturnStatus) const
{
    const ComponentListData* data = held(m_object, ReturnStatus);
    return data ? data->array.length() : 0;
}

// Each call parses the string into a new component, so changing the result does not change the
// list. A bad index and an unreadable entry both give a null object.
MObject MFnComponentListData::operator[](unsigned int index) const
{
    const ComponentListData* data = held(m_object, nullptr);
    if (!data || index >= data->array.length())
        return MObject();
    const std::optional<MObject> parsed = parseRun(data->array[index].asChar());
    return parsed ? *parsed : MObject();
}

bool MFnComponentListData::has(const MObject& obj, MStatus* ReturnStatus) const
{
    const ComponentListData* data = held(m_object, ReturnStatus);
    const Component* wanted = Component::from(obj);
    if (!data || !wanted) {
        if (ReturnStatus && data)
            *ReturnStatus = MStatus::kInvalidParameter;
        return false;
    }
    std::vector<const Component*> sameKind;
    // The pointers in `sameKind` look into objects that would end with each pass of the loop;
    // holding the objects here keeps them valid.
    std::vector<MObject> keep;
    for (unsigned int i = 0; i < data->array.length(); ++i) {
        const std::optional<MObject> entry = parseRun(data->array[i].asChar());
        if (entry && Component::from(*entry)->componentType() == wanted->componentType()) {
            keep.push_back(*entry);
            sameKind.push_back(Component::from(*entry));
        }
    }
    // Entries are searched together, so a component may be covered by several of them: vertices 1
    // and 8 are found in "vtx[0:3]" and "vtx[8]".
    auto contains = [&](int index) {
        for (const Component* entry : sameKind)
            if (entry->isComplete() || entry->contains(index))
                return true;
        return false;
    };
    // A complete component is matched only by a complete entry. Runs that happen to cover the
    // whole mesh do not count, as the list does not know the mesh's size.
    if (wanted->isComplete()) {
        for (const Component* entry : sameKind)
            if (entry->isComplete())
                return true;
        return false;
    }
    for (int index : wanted->elements())
        if (!contains(index))
            return false;
    // An empty component passes the loop above without a test, and is answered with false here.
    return !wanted->elements().empty();
}

MStatus MFnComponentListData::add(MObject& component)
{
    MStatus status;
    ComponentListData* data = held(m_object, &status);
    if (!data)
        return status;
    const Component* given = Component::from(component);
    const std::vector<std::string> runs = given ? runsOf(*given) : std::vector<std::string>();
    if (runs.empty())
        return MStatus::kInvalidParameter;
    // Runs are appended as they are, without merging or a search for duplicates, so adding a
    // component twice stores its runs twice.
    for (const std::string& run : runs)
        data->array.append(MString(run.c_str()));
    return MStatus::kSuccess;
}

MStatus MFnComponentListData::remove(const MObject& component)
{
    MStatus status;
    ComponentListData* data = held(m_object, &status);
    const Component* taken = Component::from(component);
    if (!data)
        return status;
    if (!taken)
        return MStatus::kInvalidParameter;
    MStringArray kept;
    for (unsigned int i = 0; i < data->array.length(); ++i) {
        const std::optional<MObject> entry = parseRun(data->array[i].asChar());
        Component* parsed = entry ? Component::from(*entry) : nullptr;
        // Entries of another kind, and those that cannot be parsed, are carried over unchanged and
        // in their order.
        if (!parsed || parsed->componentType() != taken->componentType()) {
            kept.append(data->array[i]);
            continue;
        }
        if (taken->isComplete())
            continue;
        // What is left is split into runs again: taking vertex 2 out of "vtx[0:4]" leaves
        // "vtx[0:1]" and "vtx[3:4]", so the length can grow.
        for (int index : taken->elements())
            parsed->removeElement(index);
        for (const std::string& run : runsOf(*parsed))
            kept.append(MString(run.c_str()));
    }
    data->array = kept;
    return MStatus::kSuccess;
}

// The index counts run strings, as in length() and operator[], so this may take away only a part
// of what one add() stored.
MStatus MFnComponentListData::remove(unsigned int index)
{
    MStatus status;
    ComponentListData* data = held(m_object, &status);
    if (!data)
        return status;
    return data->array.remove(index);
}

MStatus MFnComponentListData::clear()
{
    MStatus status;
    ComponentListData* data = held(m_object, &status);
    if (data)
        data->array.clear();
    return status;
}
