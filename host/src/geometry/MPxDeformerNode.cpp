// MPxDeformerNode: per-point weights on top of the geometry filter.
#include "dg/dataAccess.h"
#include "geometry/deformerAlgo.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPxDeformerNode.h>

MObject MPxDeformerNode::weightList;
MObject MPxDeformerNode::weights;

MPxDeformerNode::MPxDeformerNode() = default;
MPxDeformerNode::~MPxDeformerNode() = default;

MPxNode::Type MPxDeformerNode::type() const
{
    return kDeformerNode;
}

namespace {

/// Where the last weightValue() call of this thread found its weights: deformers ask once per
/// point, and the list of one node and geometry stays where it is while the graph's storage
/// does not change (the epoch) and the weightList value is clean (nothing to evaluate).
struct WeightsFound {
    vnhost::Node* node = nullptr;
    unsigned int multiIndex = 0;
    unsigned long epoch = 0;
    vnhost::Slot* lists = nullptr; ///< the node's weightList value
    vnhost::ElementArray* values = nullptr; ///< the weights of the geometry, or null: all 1
    vnhost::Attribute* weights = nullptr;
};

thread_local WeightsFound t_found;

/// The weight of a located weights element: as the element's handle reads it.
float weightOf(const WeightsFound& found, unsigned int wtIndex)
{
    vnhost::Element* element = found.values ? found.values->findFast(wtIndex) : nullptr;
    if (!element)
        return 1.0f;
    return vnhost::HandleAccess::handle(
        found.node, nullptr, found.weights, vnhost::Location{&element->value, element, -1})
        .asFloat();
}

} // namespace

float MPxDeformerNode::weightValue(MDataBlock& block, unsigned int multiIndex, unsigned int wtIndex)
{
    vnhost::Node* node = vnhost::HandleAccess::node(block);
    const bool normal = vnhost::HandleAccess::storage(block) == nullptr;
    WeightsFound& found = t_found;
    if (normal && node && found.node == node && found.multiIndex == multiIndex
        && found.epoch == vnhost::detail::g_graphEpoch
        && !(found.lists->dirty() & vnhost::Slot::kAllDirty))
        return weightOf(found, wtIndex);

    found = WeightsFound();
    MStatus status;
    MArrayDataHandle lists = block.inputArrayValue(weightList, &status);
    if (!status)
        return 1.0f;
    MArrayDataHandle values
        = vnhost::HandleAccess::arrayHandle(nullptr, nullptr, nullptr, nullptr, true);
    const bool listed = lists.jumpToElement(multiIndex);
    MDataHandle list;
    if (listed)
        list = lists.inputValue(&status);
    if (listed && status)
        values = MArrayDataHandle(list.child(weights), &status);
    // What was found is kept only where the next call would find the same: a normal-context
    // block whose list needed no evaluation.
    vnhost::Slot* listsSlot = vnhost::HandleAccess::slot(lists);
    if (normal && node && listsSlot && !(listsSlot->dirty() & vnhost::Slot::kAllDirty)) {
        found.node = node;
        found.multiIndex = multiIndex;
        found.epoch = vnhost::detail::g_graphEpoch;
        found.lists = listsSlot;
        vnhost::Slot* valuesSlot = listed && status ? vnhost::HandleAccess::slot(values) : nullptr;
        found.values = valuesSlot ? valuesSlot->elements.get() : nullptr;
        found.weights = vnhost::Attribute::from(weights);
    }
    if (!listed || !status || !values.jumpToElement(wtIndex))
        return 1.0f;
    MDataHandle value = values.inputValue(&status);
    return status ? value.asFloat() : 1.0f;
}

namespace vnhost::geometry {

MStatus initializeWeightGeometryFilter()
{
    MStatus status;
    MFnNumericAttribute numeric;
    MPxDeformerNode::weights = numeric.create("weights", "w", MFnNumericData::kFloat, 1.0, &status);
    if (!status)
        return status;
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);

    MFnCompoundAttribute compound;
    MPxDeformerNode::weightList = compound.create("weightList", "wl", &status);
    if (!status)
        return status;
    compound.addChild(MPxDeformerNode::weights);
    compound.setArray(true);
    compound.setUsesArrayDataBuilder(true);

    status = MPxNode::addAttribute(MPxDeformerNode::weightList);
    if (!status)
        return status;
    for (const MObject* attr : {&MPxDeformerNode::weightList, &MPxDeformerNode::weights}) {
        status = MPxNode::attributeAffects(*attr, MPxGeometryFilter::outputGeom);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

} // namespace vnhost::geometry
