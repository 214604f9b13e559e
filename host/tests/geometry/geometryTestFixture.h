// Shared helpers of the geometry command tests: the DAG fixture plus mesh reads.
#pragma once

#include "../dag/dagTestFixture.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"

#include <maya/MPoint.h>

#include <string>
#include <vector>

namespace vnhost::testing {

class GeometryTest : public DagTest {
protected:
    /// A shape's evaluated output mesh; the holder keeps it alive for the test's statement.
    const geometry::MeshData& outputOf(const std::string& shape)
    {
        m_holder = MPlug(node(shape), geometry::MeshNode::outMesh).asMObject();
        const geometry::MeshData* mesh = geometry::MeshData::from(m_holder);
        EXPECT_NE(mesh, nullptr) << shape;
        static const geometry::MeshData kEmpty;
        return mesh ? *mesh : kEmpty;
    }

    MPoint pointPosition(const std::string& text)
    {
        const std::vector<double> p = ok("pointPosition " + text).asFloatArray();
        EXPECT_EQ(p.size(), 3u) << text;
        return p.size() == 3 ? MPoint(p[0], p[1], p[2]) : MPoint();
    }

private:
    MObject m_holder;
};

} // namespace vnhost::testing
