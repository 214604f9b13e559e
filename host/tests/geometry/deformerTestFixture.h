// Shared pieces of the deformer tests: two small plug-in deformer types and a fixture that
// reads mesh points and connections.
#pragma once

#include "../command/commandTestFixture.h"
#include "dg/graph.h"
#include "dg/nodeTypeRegistry.h"
#include "dg/scene.h"
#include "geometry/meshData.h"
#include "geometry/meshNode.h"

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MItGeometry.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MPxDeformerNode.h>
#include <maya/MTypeId.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vnhost::testing {

/// Moves every iterated point by envelope * weight in +y, and records what deform() was given.
class OffsetDeformer : public MPxDeformerNode {
public:
    static void* creator() { return new OffsetDeformer; }
    static MStatus initialize() { return MStatus::kSuccess; }

    MStatus deform(MDataBlock& block, MItGeometry& iter, const MMatrix& matrix,
        unsigned int multiIndex) override
    {
        const float env = block.inputValue(envelope).asFloat();
        lastMatrix = matrix;
        lastWorldPositions.clear();
        lastIterated.clear();
        for (iter.reset(); !iter.isDone(); iter.next()) {
            lastWorldPositions.push_back(iter.position(MSpace::kWorld));
            lastIterated.push_back(iter.index());
            MPoint point = iter.position();
            point.y += env * weightValue(block, multiIndex, static_cast<unsigned>(iter.index()));
            iter.setPosition(point);
        }
        ++deformCalls;
        return MStatus::kSuccess;
    }

    static inline MMatrix lastMatrix;
    static inline std::vector<MPoint> lastWorldPositions;
    static inline std::vector<int> lastIterated;
    static inline int deformCalls = 0;
};

/// Doubles y of every iterated point, in one allPositions / setAllPositions round trip: with
/// the offset deformer it shows the order deformers run in.
class DoubleYDeformer : public MPxDeformerNode {
public:
    static void* creator() { return new DoubleYDeformer; }
    static MStatus initialize() { return MStatus::kSuccess; }

    MStatus deform(MDataBlock&, MItGeometry& iter, const MMatrix&, unsigned int) override
    {
        MPointArray points;
        iter.allPositions(points);
        for (unsigned int i = 0; i < points.length(); ++i)
            points[i].y *= 2.0;
        return iter.setAllPositions(points);
    }
};

/// Doubles world-space y of every iterated point, read and written in world space in one
/// round trip: the whole-array calls have to carry the shape's matrix both ways.
class WorldDoubleYDeformer : public MPxDeformerNode {
public:
    static void* creator() { return new WorldDoubleYDeformer; }
    static MStatus initialize() { return MStatus::kSuccess; }

    MStatus deform(MDataBlock&, MItGeometry& iter, const MMatrix&, unsigned int) override
    {
        MPointArray points;
        MStatus status = iter.allPositions(points, MSpace::kWorld);
        if (!status)
            return status;
        for (unsigned int i = 0; i < points.length(); ++i)
            points[i].y *= 2.0;
        return iter.setAllPositions(points, MSpace::kWorld);
    }
};

class DeformerTest : public CommandTest {
protected:
    static void SetUpTestSuite()
    {
        startSession();
        NodeTypeRegistry& registry = NodeTypeRegistry::instance();
        if (!registry.find("testOffsetDeformer"))
            registry.registerPluginNode("testOffsetDeformer", MTypeId(0x7E5701),
                OffsetDeformer::creator, OffsetDeformer::initialize, MPxNode::kDeformerNode,
                "deformerTests");
        if (!registry.find("testDoubleYDeformer"))
            registry.registerPluginNode("testDoubleYDeformer", MTypeId(0x7E5702),
                DoubleYDeformer::creator, DoubleYDeformer::initialize, MPxNode::kDeformerNode,
                "deformerTests");
        if (!registry.find("testWorldDoubleYDeformer"))
            registry.registerPluginNode("testWorldDoubleYDeformer", MTypeId(0x7E5703),
                WorldDoubleYDeformer::creator, WorldDoubleYDeformer::initialize,
                MPxNode::kDeformerNode, "deformerTests");
    }

    MObject node(const std::string& name)
    {
        const MObject found = Scene::instance().findNode(name);
        EXPECT_FALSE(found.isNull()) << "no node " << name;
        return found;
    }
    bool exists(const std::string& name) { return !Scene::instance().findNode(name).isNull(); }

    MPlug plug(const std::string& text)
    {
        MPlug found;
        std::string error;
        EXPECT_TRUE(Scene::instance().resolvePlug(text, found, &error)) << text << ": " << error;
        return found;
    }
    bool connected(const std::string& source, const std::string& destination)
    {
        return graph::isConnected(plug(source), plug(destination));
    }

    /// The shape's output points (object space), pulled through its history.
    std::vector<MPoint> points(const std::string& shape)
    {
        MObject holder;
        const geometry::MeshData* mesh = geometry::MeshNode::outputOf(node(shape), holder);
        EXPECT_NE(mesh, nullptr) << shape;
        return mesh ? mesh->points() : std::vector<MPoint>();
    }

    /// Checks the output points of `shape` against `expected` (one per point).
    ::testing::AssertionResult pointsAre(
        const std::string& shape, const std::vector<MPoint>& expected, double tolerance = 1e-9)
    {
        const std::vector<MPoint> actual = points(shape);
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure()
                << shape << " has " << actual.size() << " points, expected " << expected.size();
        for (size_t i = 0; i < actual.size(); ++i)
            if (actual[i].distanceTo(expected[i]) > tolerance)
                return ::testing::AssertionFailure()
                    << shape << " point " << i << " is (" << actual[i].x << ", " << actual[i].y
                    << ", " << actual[i].z << "), expected (" << expected[i].x << ", "
                    << expected[i].y << ", " << expected[i].z << ")";
        return ::testing::AssertionSuccess();
    }

    /// `base` with `offset` added to the points whose index is in `moved` (all when empty).
    static std::vector<MPoint> offsetPoints(
        std::vector<MPoint> base, const MVector& offset, const std::vector<int>& moved = {})
    {
        for (size_t i = 0; i < base.size(); ++i) {
            bool chosen = moved.empty();
            for (int m : moved)
                chosen = chosen || static_cast<size_t>(m) == i;
            if (chosen)
                base[i] += offset;
        }
        return base;
    }
};

} // namespace vnhost::testing
