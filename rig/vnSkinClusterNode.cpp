// The skin cluster: attributes, cache rebuilds and the parallel evaluation of deform.
#include "rig/vnSkinClusterNode.h"

#include "plugin/hostCheck.h"
#include "plugin/ids.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>

#include <algorithm>

// Evaluates a linear blend skinning deformer and keeps its slow-changing inputs in caches. Until a
// rebuild has succeeded, or while dirty is set, deform has GetInitialData turn the bind matrices
// and stored weights into a bind table and a compressed weight table. It then multiplies the bind
// table by the current matrices, copies the points in and lets a parallel region fill the output
// points. The tasks get all they need through m_shared, which deform prepares before the region
// starts and reads back after the tasks have joined. The task records survive between evaluations
// while their split stays valid.
MTypeId vnSkinCluster::id(tolvane::ids::kSkinCluster);

MObject vnSkinCluster::aBindPreMatrix;
MObject vnSkinCluster::aGeomMatrix;
MObject vnSkinCluster::aMatrix;
MObject vnSkinCluster::aSkinWeights;
MObject vnSkinCluster::aSkinWeightList;
MObject vnSkinCluster::aNumTasks;
MObject vnSkinCluster::aDirty;

using tolvane::skin::kMaxInfluences;
using tolvane::skin::kMaxTasks;
using tolvane::skin::kWeightThreshold;
using tolvane::skin::ThreadData;

vnSkinCluster::vnSkinCluster()
{
    // The kernel reads the weights through this pointer for the node's whole life; rebuilds clear
    // and refill m_weights in place, so it never has to be set again.
    m_shared.weights = &m_weights;
    // Paired with the release in the destructor, once per node.
    MThreadPool::init();
}

vnSkinCluster::~vnSkinCluster()
{
    m_tasks.reset();
    MThreadPool::release();
}

void* vnSkinCluster::creator()
{
    return new vnSkinCluster;
}

MStatus vnSkinCluster::initialize()
{
    MFnMatrixAttribute matrix;
    MFnNumericAttribute numeric;
    MFnCompoundAttribute compound;
    MStatus status;

    aBindPreMatrix = matrix.create("bindPreMatrix", "pm", MFnMatrixAttribute::kDouble, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    matrix.setArray(true);
    matrix.setHidden(true);

    aGeomMatrix = matrix.create("geomMatrix", "gm", MFnMatrixAttribute::kDouble, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    matrix.setHidden(true);

    aMatrix = matrix.create("matrix", "ma", MFnMatrixAttribute::kDouble, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    matrix.setArray(true);
    matrix.setHidden(true);

    aSkinWeights = numeric.create("skinWeights", "sw", MFnNumericData::kDouble, 0.0, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    numeric.setArray(true);
    numeric.setUsesArrayDataBuilder(true);
    numeric.setHidden(true);

    aSkinWeightList = compound.create("skinWeightList", "swl", &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(compound.addChild(aSkinWeights));
    compound.setArray(true);
    compound.setHidden(true);

    aNumTasks = numeric.create("numTasks", "numTasks", MFnNumericData::kInt, 32, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // This minimum does not bind a value arriving through a connection, which is why deform clamps
    // the count again.
    numeric.setMin(1);

    aDirty = numeric.create("dirty", "dirty", MFnNumericData::kBoolean, 0, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);

    // aSkinWeights is not listed because it is added together with its parent, aSkinWeightList.
    for (const MObject* attribute :
        {&aBindPreMatrix, &aGeomMatrix, &aMatrix, &aSkinWeightList, &aNumTasks, &aDirty})
        VN_CHECK_MSTATUS_AND_RETURN_IT(addAttribute(*attribute));
    // numTasks is left out: it changes how the points are split among tasks, not where they end
    // up.
    for (const MObject* input :
        {&aBindPreMatrix, &aGeomMatrix, &aMatrix, &aSkinWeights, &aSkinWeightList, &aDirty})
        VN_CHECK_MSTATUS_AND_RETURN_IT(attributeAffects(*input, outputGeom));
    return MStatus::kSuccess;
}

MStatus vnSkinCluster::deform(
    MDataBlock& block, MItGeometry& iter, const MMatrix& /*mat*/, unsigned int /*multiIndex*/)
{
    MStatus status;
    m_shared.envelope = block.inputValue(envelope).asFloat();
    // Returning before setAllPositions leaves the geometry as it came in, and a pending dirty flag
    // stays set for the next evaluation with another envelope.
    if (m_shared.envelope == 0.0f)
        return MStatus::kSuccess;

    const bool dirty = block.inputValue(aDirty).asBool();
    if (!m_cached || dirty)
        VN_CHECK_MSTATUS_AND_RETURN_IT(GetInitialData(block));

    // The current influence matrices, pulled through their connections.
    MArrayDataHandle matrices = block.inputArrayValue(aMatrix, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const unsigned int matrixCount = matrices.elementCount();
    // A rebuild that fails halfway can leave the two tables with different lengths, so the shorter
    // one bounds the index into both.
    const std::size_t tableLength = std::min(m_bindTable.size(), m_shared.skinTable.size());
    for (unsigned int position = 0; position < matrixCount; ++position) {
        VN_CHECK_MSTATUS_AND_RETURN_IT(matrices.jumpToArrayElement(position));
        // Position and logical index differ in a sparse array: with only matrix[0] and matrix[5]
        // present, positions 0 and 1 give k = 0 and k = 5.
        const unsigned int k = matrices.elementIndex();
        if (k >= tableLength)
            continue;
        // Points are row vectors, so the product applies from left to right: the bind entry, which
        // already contains geomMatrix, comes first and the current matrix last.
        m_shared.skinTable[k] = m_bindTable[k] * matrices.inputValue().asMatrix();
    }

    VN_CHECK_MSTATUS_AND_RETURN_IT(iter.allPositions(m_shared.inputPoints, MSpace::kObject));
    const int pointCount = static_cast<int>(m_shared.inputPoints.length());
    // Every output point is written by exactly one task.
    m_shared.outputPoints.setLength(static_cast<unsigned int>(pointCount));

    const int taskCount = std::clamp(block.inputValue(aNumTasks).asInt(), 1, kMaxTasks);
    // The records hold only ranges and a pointer to m_shared, so they stay valid while both
    // numbers are unchanged, even though the points and matrices differ on each evaluation.
    if (taskCount != m_taskCount || pointCount != m_taskPointCount) {
        CreateThreadData(taskCount);
        m_taskCount = taskCount;
        m_taskPointCount = pointCount;
    }

    if (pointCount > 0)
        MThreadPool::newParallelRegion(CreateTasks, m_tasks.get());

    VN_CHECK_MSTATUS_AND_RETURN_IT(iter.setAllPositions(m_shared.outputPoints, MSpace::kObject));
    return MStatus::kSuccess;
}

MStatus vnSkinCluster::GetInitialData(MDataBlock& block)
{
    MStatus status;
    MDataHandle geomMatrix = block.inputValue(aGeomMatrix, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // Read before the bind matrices, because every bind table entry below is multiplied by it.
    m_geomMatrix = geomMatrix.asMatrix();
    m_shared.inverseGeomMatrix = m_geomMatrix.inverse();

    MArrayDataHandle bindPre = block.inputArrayValue(aBindPreMatrix, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const unsigned int bindCount = bindPre.elementCount();
    // assign, not resize, so that no entry of an earlier rebuild survives. The element count is
    // only a first guess at the length: with bindPreMatrix[0] and [2] the table starts with two
    // entries, grows to three when k = 2 is reached, and entry 1 stays the identity.
    m_bindTable.assign(std::min(bindCount, kMaxInfluences), MMatrix::identity);
    for (unsigned int position = 0; position < bindCount; ++position) {
        VN_CHECK_MSTATUS_AND_RETURN_IT(bindPre.jumpToArrayElement(position));
        const unsigned int k = bindPre.elementIndex();
        if (k >= kMaxInfluences) {
            MGlobal::displayWarning(name() + ": bindPreMatrix[" + k + "] is beyond the "
                + kMaxInfluences + " influences a skin cluster supports; it is ignored.");
            continue;
        }
        MDataHandle element = bindPre.inputValue(&status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        if (k >= m_bindTable.size())
            m_bindTable.resize(k + 1, MMatrix::identity);
        m_bindTable[k] = m_geomMatrix * element.asMatrix();
    }

    // The weight table is emptied with the resize so that no influence in it can lie beyond
    // the skin table, even when reading the weights fails below.
    m_weights.clear();
    // Here resize is used on purpose: entries that already exist keep their last product, and only
    // new ones start as the identity.
    m_shared.skinTable.resize(m_bindTable.size(), MMatrix::identity);
    const std::size_t tableLength = m_shared.skinTable.size();

    MArrayDataHandle list = block.inputArrayValue(aSkinWeightList, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    const unsigned int pointCount = list.elementCount();
    for (unsigned int i = 0; i < pointCount; ++i) {
        VN_CHECK_MSTATUS_AND_RETURN_IT(list.jumpToArrayElement(i));
        MDataHandle element = list.inputValue(&status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        MArrayDataHandle weights(element.child(aSkinWeights), &status);
        VN_CHECK_MSTATUS_AND_RETURN_IT(status);
        const unsigned int weightCount = weights.elementCount();
        for (unsigned int j = 0; j < weightCount; ++j) {
            VN_CHECK_MSTATUS_AND_RETURN_IT(weights.jumpToArrayElement(j));
            const unsigned int k = weights.elementIndex();
            MDataHandle weight = weights.inputValue(&status);
            VN_CHECK_MSTATUS_AND_RETURN_IT(status);
            const double w = weight.asDouble();
            // The index test keeps the kernel inside the skin table and, as that table has at most
            // kMaxInfluences entries, also keeps k within what the weight table can store.
            if (w > kWeightThreshold && k < tableLength)
                m_weights.add(static_cast<std::int32_t>(k), w);
        }
        // Closes the row even when no weight was kept; otherwise the weights of later points would
        // move up to the wrong point.
        m_weights.endPoint();
    }

    // Reached only after every matrix and weight was read, so a first rebuild that fails is tried
    // again by the next deform.
    m_cached = true;
    MDataHandle dirtyOut = block.outputValue(aDirty, &status);
    VN_CHECK_MSTATUS_AND_RETURN_IT(status);
    // Resetting the flag from inside the evaluation makes one dirty request cause one rebuild
    // instead of one per evaluation.
    dirtyOut.setBool(false);
    dirtyOut.setClean();
    return MStatus::kSuccess;
}

void vnSkinCluster::CreateThreadData(int count)
{
    m_tasks.reset(new ThreadData[static_cast<std::size_t>(count)]);
    // Takes the point count from m_shared.inputPoints, so deform must have fetched the points
    // before it calls this.
    tolvane::skin::splitTasks(
        m_tasks.get(), count, static_cast<int>(m_shared.inputPoints.length()), &m_shared);
}

void vnSkinCluster::CreateTasks(void* data, MThreadRootTask* root)
{
    if (!data)
        return;
    ThreadData* records = static_cast<ThreadData*>(data);
    // The region receives a single pointer, so the table's length travels in its first record.
    // Reading it needs at least one record, which deform's clamp to 1 or more provides.
    const int count = records[0].count;
    for (int i = 0; i < count; ++i)
        MThreadPool::createTask(ThreadEvaluate, &records[i], root);
    // The tasks were only queued so far; this runs them and returns when all are done, so deform
    // can read the output points straight after the region.
    MThreadPool::executeAndJoin(root);
}

MThreadRetVal vnSkinCluster::ThreadEvaluate(void* data)
{
    tolvane::skin::skinRange(*static_cast<const ThreadData*>(data));
    return nullptr;
}
