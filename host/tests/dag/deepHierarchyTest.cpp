// Deep parent chains: world matrices, listing, deleting and undoing without one native stack
// frame per level.
#include "dagTestFixture.h"
#include "scene/sceneFile.h"

#include <maya/MFnDependencyNode.h>

#include <string>

namespace vnhost::testing {
namespace {

class DeepHierarchyTest : public DagTest {
protected:
    /// c0 under the world, each c<i> under c<i-1>, each moved one unit along x.
    void makeChain(int depth)
    {
        MObject parent;
        for (int i = 0; i < depth; ++i) {
            MStatus status;
            parent = Scene::instance().createNode(
                "transform", "c" + std::to_string(i), parent, &status);
            ASSERT_TRUE(status) << i;
            MFnDependencyNode(parent).findPlug("tx", true).setValue(1.0);
        }
    }
};

// 20,000 levels: far past what one stack frame per level (or a dozen) leaves of the native
// stack.
constexpr int kDepth = 20000;

TEST_F(DeepHierarchyTest, TheLastWorldMatrixOfADeepChainIsReadInEveryContext)
{
    makeChain(kDepth);
    const std::string last = "c" + std::to_string(kDepth - 1);
    EXPECT_TRUE(pointsNear(worldPosition(last), MPoint(kDepth, 0, 0)));

    // A timed read keeps nothing between reads: it works the chain out afresh.
    ok("setKeyframe -t 1 -v 1 c0.tx; setKeyframe -t 10 -v 11 c0.tx");
    const MDGContext atTen(MTime(10.0, MTime::kFilm));
    EXPECT_TRUE(pointsNear(
        MPoint() * matrixAt(last + ".worldMatrix[0]", &atTen), MPoint(kDepth + 10, 0, 0)));
    EXPECT_TRUE(pointsNear(worldPosition("c1"), MPoint(2, 0, 0)));

    // Dirtied at the top, read again from the bottom.
    ok("setAttr c0.ty 2; currentTime 10");
    EXPECT_TRUE(pointsNear(worldPosition(last), MPoint(kDepth + 10, 2, 0)));
}

TEST_F(DeepHierarchyTest, ADeepChainIsListedDeletedUndoneAndRedone)
{
    makeChain(kDepth);
    const std::string last = "c" + std::to_string(kDepth - 1);
    const std::vector<std::string> below = ok("listRelatives -ad c0").asStringArray();
    ASSERT_EQ(below.size(), size_t(kDepth - 1));
    EXPECT_EQ(below.front(), "c1");
    EXPECT_EQ(below.back(), last);
    std::string fullPath;
    for (int i = 0; i < kDepth; ++i)
        fullPath += "|c" + std::to_string(i);
    EXPECT_EQ(ok("ls -l " + last).asStringArray(), std::vector<std::string>{fullPath});

    const std::string before = sceneFileText("deep");
    ok("delete c0");
    EXPECT_FALSE(ok("objExists " + last).asInt());
    ok("undo");
    EXPECT_EQ(sceneFileText("deep"), before);
    EXPECT_TRUE(pointsNear(worldPosition(last), MPoint(kDepth, 0, 0)));
    ok("redo");
    EXPECT_FALSE(ok("objExists c0").asInt());
    ok("undo");
    EXPECT_EQ(sceneFileText("deep"), before);
}

} // namespace
} // namespace vnhost::testing
