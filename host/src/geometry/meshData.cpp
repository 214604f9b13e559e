// The polygon mesh data object.
#include "geometry/meshData.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace vnhost::geometry {

namespace {

/// Gives `buffer` its own copy when another mesh shares it.
template <typename T> void detach(std::shared_ptr<std::vector<T>>& buffer)
{
    if (buffer.use_count() > 1)
        buffer = std::make_shared<std::vector<T>>(*buffer);
}

/// Below this many points a copy stays on the calling thread (a few hundred kilobytes, where
/// handing work to other threads costs more than it saves).
constexpr size_t kParallelCopyPoints = size_t(1) << 15;
/// The points one thread copies at a time.
constexpr size_t kCopyGrainPoints = size_t(1) << 16;

/// Copies with stores that bypass the caches: a block this large will not be read again before
/// it is evicted, and a plain store first reads every destination line it writes.
void streamPoints(const MPoint* from, size_t count, MPoint* to)
{
#if defined(__SSE2__)
    if (reinterpret_cast<std::uintptr_t>(to) % alignof(__m128d) == 0) {
        for (size_t i = 0; i < count; ++i) {
            _mm_stream_pd(&to[i].x, _mm_loadu_pd(&from[i].x));
            _mm_stream_pd(&to[i].z, _mm_loadu_pd(&from[i].z));
        }
        // The streamed stores are ordered before whatever this thread does next (the join
        // that hands the points to their reader).
        _mm_sfence();
        return;
    }
#endif
    std::copy(from, from + count, to);
}

} // namespace

void copyPoints(const MPoint* from, size_t count, MPoint* to)
{
    static_assert(sizeof(MPoint) == 4 * sizeof(double), "points are copied as four doubles");
    if (count < kParallelCopyPoints) {
        std::copy(from, from + count, to);
        return;
    }
    // oneTBB orders the chunks after this call's start and before its return inside itself;
    // these accesses state that order where a thread sanitizer sees it (one per chunk).
    std::atomic<unsigned int> handoff{0};
    handoff.store(1, std::memory_order_release);
    oneapi::tbb::parallel_for(
        oneapi::tbb::blocked_range<size_t>(0, count, kCopyGrainPoints),
        [from, to, &handoff](const oneapi::tbb::blocked_range<size_t>& range) {
            handoff.load(std::memory_order_acquire);
            streamPoints(from + range.begin(), range.size(), to + range.begin());
            handoff.fetch_add(1, std::memory_order_release);
        },
        oneapi::tbb::static_partitioner());
    handoff.load(std::memory_order_acquire);
}

namespace {

/// The shared empty lists, so a mesh without UVs or file edges allocates nothing for them.
const std::shared_ptr<const std::vector<MeshUVSet>>& noUVSets()
{
    static const auto none = std::make_shared<const std::vector<MeshUVSet>>();
    return none;
}

const std::shared_ptr<const std::vector<MeshEdge>>& noEdges()
{
    static const auto none = std::make_shared<const std::vector<MeshEdge>>();
    return none;
}

} // namespace

MeshData::MeshData()
    : Data(MFnData::kMesh)
    , m_points(std::make_shared<std::vector<MPoint>>())
    , m_faceCounts(std::make_shared<std::vector<int>>())
    , m_faceConnects(std::make_shared<std::vector<int>>())
    , m_uvSets(noUVSets())
    , m_edges(noEdges())
{
}

MeshData::MeshData(const MeshData& other)
    : Data(MFnData::kMesh)
    , m_points(other.m_points)
    , m_faceCounts(other.m_faceCounts)
    , m_faceConnects(other.m_faceConnects)
    , m_uvSets(other.m_uvSets)
    , m_edges(other.m_edges)
{
}

MeshData& MeshData::operator=(const MeshData& other)
{
    m_points = other.m_points;
    m_spare.reset();
    m_faceCounts = other.m_faceCounts;
    m_faceConnects = other.m_faceConnects;
    m_uvSets = other.m_uvSets;
    m_edges = other.m_edges;
    return *this;
}

MStatus MeshData::setUVSets(std::vector<MeshUVSet> sets)
{
    for (const MeshUVSet& set : sets) {
        if (set.u.size() != set.v.size() || set.faceVertexUVs.size() != m_faceConnects->size())
            return MStatus::kInvalidParameter;
        for (int index : set.faceVertexUVs)
            if (index < -1 || (index >= 0 && static_cast<size_t>(index) >= set.u.size()))
                return MStatus::kInvalidParameter;
    }
    m_uvSets = std::make_shared<const std::vector<MeshUVSet>>(std::move(sets));
    return MStatus::kSuccess;
}

void MeshData::setEdges(std::vector<MeshEdge> edges)
{
    m_edges = std::make_shared<const std::vector<MeshEdge>>(std::move(edges));
}

MeshData::~MeshData() = default;

std::shared_ptr<Data> MeshData::clone() const
{
    return std::make_shared<MeshData>(*this);
}

MFn::Type MeshData::apiType() const
{
    return MFn::kMeshData;
}

bool MeshData::hasFn(MFn::Type type) const
{
    return type == MFn::kMeshData || type == MFn::kMesh || Data::hasFn(type);
}

MeshData* MeshData::from(const MObject& object)
{
    return dynamic_cast<MeshData*>(Data::from(object));
}

MObject MeshData::create()
{
    return MObject(std::make_shared<MeshData>());
}

std::vector<MPoint>& MeshData::editPoints()
{
    if (m_points.use_count() > 1)
        ownPoints(m_points->size(), true);
    m_spare.reset();
    return *m_points;
}

void MeshData::setPoints(std::vector<MPoint> points)
{
    m_points = std::make_shared<std::vector<MPoint>>(std::move(points));
    m_spare.reset();
}

void MeshData::assignPoints(const MPoint* first, size_t count)
{
    if (m_points.use_count() != 1 || m_points->size() != count)
        ownPoints(count, false);
    m_spare.reset();
    copyPoints(first, count, m_points->data());
}

void MeshData::ownPoints(size_t count, bool keepContents)
{
    std::shared_ptr<std::vector<MPoint>> target;
    if (m_spare && m_spare->size() == count)
        target = std::move(m_spare);
    else
        target = std::make_shared<std::vector<MPoint>>(count);
    if (keepContents)
        copyPoints(m_points->data(), std::min(count, m_points->size()), target->data());
    m_points = std::move(target);
}

std::shared_ptr<std::vector<MPoint>> MeshData::releasePoints()
{
    if (m_points.use_count() != 1)
        return nullptr;
    std::shared_ptr<std::vector<MPoint>> taken = std::move(m_points);
    m_points = std::make_shared<std::vector<MPoint>>();
    return taken;
}

void MeshData::setSpareBuffer(std::shared_ptr<std::vector<MPoint>> spare)
{
    assert(!spare || spare.use_count() == 1);
    m_spare = std::move(spare);
}

MStatus MeshData::setMesh(
    std::vector<MPoint> points, std::vector<int> faceCounts, std::vector<int> faceConnects)
{
    size_t total = 0;
    for (int count : faceCounts) {
        if (count < 0)
            return MStatus::kInvalidParameter;
        total += static_cast<size_t>(count);
    }
    if (total != faceConnects.size())
        return MStatus::kInvalidParameter;
    for (int index : faceConnects)
        if (index < 0 || static_cast<size_t>(index) >= points.size())
            return MStatus::kInvalidParameter;
    m_points = std::make_shared<std::vector<MPoint>>(std::move(points));
    m_spare.reset();
    m_faceCounts = std::make_shared<std::vector<int>>(std::move(faceCounts));
    m_faceConnects = std::make_shared<std::vector<int>>(std::move(faceConnects));
    m_uvSets = noUVSets();
    m_edges = noEdges();
    return MStatus::kSuccess;
}

bool MeshData::isConsistent() const
{
    for (int index : *m_faceConnects)
        if (index < 0 || index >= numVertices())
            return false;
    return true;
}

MBoundingBox MeshData::boundingBox() const
{
    MBoundingBox box;
    for (const MPoint& point : *m_points)
        if (std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))
            box.expand(point);
    return box;
}

} // namespace vnhost::geometry
