// MItDependencyNodes: every node of the scene, optionally of one function-set type.
#include "dg/iteratorFilter.h"
#include "dg/scene.h"

#include <maya/MItDependencyNodes.h>
#include <maya/MObjectHandle.h>

namespace {

// Lists the scene's nodes that pass a type filter and steps through them. Each reset calls take,
// which copies the matching nodes into m_nodes, so nodes made later do not appear until another
// reset. Nodes deleted in the meantime are skipped by skipDead as the position moves, and the end
// is reached when m_position equals the size of the list.
void report(MStatus* status, MStatus code)
{
    if (status)
        *status = code;
}

} // namespace

MItDependencyNodes::MItDependencyNodes(MFn::Type filter, MStatus* ReturnStatus)
{
    report(ReturnStatus, reset(filter));
}

MItDependencyNodes::MItDependencyNodes(MIteratorType& infoObject, MStatus* ReturnStatus)
{
    report(ReturnStatus, reset(infoObject));
}

MItDependencyNodes::~MItDependencyNodes() = default;

MStatus MItDependencyNodes::reset(MFn::Type filter)
{
    take(vnhost::filterTypes(filter));
    return MStatus::kSuccess;
}

MStatus MItDependencyNodes::reset(MIteratorType& infoObject)
{
    // The nodes of the scene are objects; a walk of paths or plugs is not this iterator's.
    if (infoObject.getObjectType() != MIteratorType::kMObject) {
        take({});
        // Emptying the list makes isDone true at once, so a loop over a refused iterator runs zero
        // times.
        m_nodes.clear();
        return MStatus::kInvalidParameter;
    }
    take(vnhost::filterTypes(infoObject));
    return MStatus::kSuccess;
}

void MItDependencyNodes::take(const std::vector<MFn::Type>& filter)
{
    m_nodes.clear();
    m_position = 0;
    for (const MObject& node : vnhost::Scene::instance().nodes())
        if (vnhost::matchesFilter(node, filter))
            m_nodes.push_back(node);
    // Places the position on a live node before the first thisNode.
    skipDead();
}

// Runs from take and next, so validity is tested when the position moves and not when the node is
// read.
void MItDependencyNodes::skipDead()
{
    while (m_position < m_nodes.size() && !MObjectHandle(m_nodes[m_position]).isValid())
        ++m_position;
}

MObject MItDependencyNodes::thisNode(MStatus* ReturnStatus) const
{
    const bool done = m_position >= m_nodes.size();
    report(ReturnStatus, done ? MStatus::kFailure : MStatus::kSuccess);
    return done ? MObject() : m_nodes[m_position];
}

MObject MItDependencyNodes::item(MStatus* ReturnStatus) const
{
    return thisNode(ReturnStatus);
}

MStatus MItDependencyNodes::next()
{
    if (m_position >= m_nodes.size())
        return MStatus::kFailure;
    ++m_position;
    skipDead();
    return MStatus::kSuccess;
}

bool MItDependencyNodes::isDone(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MStatus::kSuccess);
    return m_position >= m_nodes.size();
}

const char* MItDependencyNodes::className()
{
    return "MItDependencyNodes";
}
