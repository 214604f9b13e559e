// vnPoseDeformer's attributes as a node of the host holds them: names, nesting, array flags,
// defaults, limits, keyable flags and enum fields; and what an evaluation costs for a pose at a
// far logical index.
#include "tests/fixture/attributeExpectations.h"
#include "tests/fixture/hostTestCase.h"

#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MString.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Compares the deformer's attributes with tables, and evaluates the node with little address space
// to spare. The attribute tests share a fixture that creates a deformed cube and looks attributes
// up by long name, and each table row then drives one set of expectations. The evaluation test
// builds its own scenes, limits the process only once a scene is complete, and reads a deformed
// point back while the limit holds.
class PoseDeformerAttributes : public HostTestCase {
protected:
    void SetUp() override
    {
        // This override replaces the base set-up, so the base version has to be called explicitly.
        HostTestCase::SetUp();
        eval("polyCube -n cube; deformer -type vnPoseDeformer -n pose cube");
        m_node = node("pose");
        // A fatal failure during set-up keeps the test body from running, so no test looks up
        // attributes on a null node.
        ASSERT_FALSE(m_node.isNull());
    }

    MObject attribute(const char* name)
    {
        MStatus status;
        MObject attribute = MFnDependencyNode(m_node).attribute(name, &status);
        // A non-fatal check is needed because the function returns a value, which the ASSERT
        // macros do not allow. After a failure the caller still receives the object.
        EXPECT_TRUE(status) << name;
        return attribute;
    }

    MObject m_node;
};

/// Caps the process's address space at what it maps now plus `extra` bytes, for one scope.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(unsigned long extra)
    {
        getrlimit(RLIMIT_AS, &m_saved);
        unsigned long pages = 0;
        // The first number in statm is the total size of the process's mappings, counted in pages.
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            // An unreadable count is turned into 0, which leaves the cap inactive below.
            if (std::fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // Copying the saved limits keeps the hard limit unchanged, so the destructor can raise the
        // soft limit again without privileges.
        rlimit cap = m_saved;
        // With 25,000 pages of 4,096 bytes and 512 MiB extra, the limit is 102,400,000 +
        // 536,870,912 = 639,270,912 bytes.
        cap.rlim_cur = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + extra;
        // Without a page count no limit is set, because extra alone could lie below what is
        // already mapped.
        m_active = pages > 0 && setrlimit(RLIMIT_AS, &cap) == 0;
    }
    // Runs for an inactive cap too, where it just sets the saved limits again.
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &m_saved); }
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature test sits in a nested condition because a preprocessor that lacks __has_feature
// could not parse it in the same expression as the defined check.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Does without the attribute fixture's cube and deformer, since each case opens a new scene and
// creates those names itself.
class PoseDeformerEvaluation : public HostTestCase { };

TEST_F(PoseDeformerEvaluation, FarLogicalIndicesNeedNoMemoryForTheIndicesBelowThem)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers' own mappings do not fit under an address-space cap";
    // Held by logical index, the weights of the far pose would need about 3 GB and the matrices
    // of the far driver about 13 GB.
    struct Case {
        // The indices are kept as text because they are only spliced into commands.
        const char* what;
        const char* pose;
        const char* driver;
    };
    // Each row moves a single index far out and leaves the other at 0, so a failure points to
    // either the poses or the drivers.
    const Case cases[] = {
        {"a far pose", "100000000", "0"},
        {"a far driver", "0", "100000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty scene frees the names cube, pose and driver for the next case.
        eval("file -f -new");
        const std::string record = std::string("pose.pose[") + c.pose + "].poseXForm[0]";
        // Blend mode 0 is Additive, so the pose acts with its plain weight. The record's
        // poseXFormIdx has to equal the worldMatrix element the joint is connected to, which is
        // why c.driver is used for both.
        eval(std::string("polyCube -n cube; deformer -type vnPoseDeformer -n pose cube;"
                         "setAttr pose.blendMode 0; select -cl; joint -n driver;"
                         "connectAttr driver.worldMatrix[0] pose.worldMatrix[")
            + c.driver + "]; setAttr " + record + ".poseXFormStr 1; setAttr " + record
            + ".poseXFormIdx " + c.driver + "; setAttr " + record
            + ".poseDelta[0] 0 1 0; setAttr pose.pose[" + c.pose + "].poseWeight 1");
        // Set only after the scene exists, so building it is not limited. 512ul << 20 is
        // 536,870,912 bytes, well under either amount named above. The cap ends with each pass,
        // before the next scene is opened.
        AddressSpaceCap cap(512ul << 20);
        // Without a working cap the check below would pass however much memory the evaluation
        // took.
        ASSERT_TRUE(cap.active());
        // Vertex 0 of a default cube lies at y = -0.5, and strength 1, weight 1 and a delta of 1
        // bring it to 0.5.
        EXPECT_EQ(eval("float $p[] = `pointPosition -l cube.vtx[0]`; $p[1]"), "0.5")
            << "point 0 moved up by its delta";
    }
}

struct Shape {
    const char* name;
    const char* shortName;
    const char* parent; // long name of the parent, empty at the top
    bool keyable;
    bool array;
    // An empty list means the children are not checked, so a compound's row has to name them.
    std::vector<const char*> children; // in order
};

TEST_F(PoseDeformerAttributes, NamesNestingAndFlags)
{
    // Nesting is stated from both ends: userScaleX names userScale as its parent, and userScale
    // lists userScaleX among its children. A moved or renamed attribute therefore needs both rows
    // changed.
    const Shape shapes[] = {
        {"inputSettings", "inset", "", false, false,
            {"avgPoseSepRBF", "blendMode", "deformSpace", "isolate", "userScale"}},
        {"avgPoseSepRBF", "rbfw", "inputSettings", true, false, {}},
        {"blendMode", "bmod", "inputSettings", true, false, {}},
        {"deformSpace", "dspc", "inputSettings", true, false, {}},
        {"isolate", "iso", "inputSettings", true, false, {}},
        {"userScale", "uscl", "inputSettings", true, false,
            {"userScaleX", "userScaleY", "userScaleZ"}},
        {"userScaleX", "usx", "userScale", true, false, {}},
        {"userScaleY", "usy", "userScale", true, false, {}},
        {"userScaleZ", "usz", "userScale", true, false, {}},
        {"inputData", "indat", "", false, false, {"worldMatrix"}},
        {"worldMatrix", "wm", "inputData", false, true, {}},
        {"pose", "pos", "", false, true, {"poseName", "poseWeight", "poseXForm", "poseActive"}},
        {"poseName", "pnm", "pose", false, false, {}},
        {"poseWeight", "pwt", "pose", false, false, {}},
        {"poseXForm", "pxfm", "pose", false, true,
            {"poseXFormStr", "poseXFormIdx", "poseXFormWorldMatrix", "poseXFormReadAxis",
                "poseXFormNumPts", "poseDelta"}},
        {"poseActive", "pact", "pose", false, false, {}},
        {"poseXFormStr", "pxstr", "poseXForm", false, false, {}},
        {"poseXFormIdx", "pxidx", "poseXForm", false, false, {}},
        {"poseXFormWorldMatrix", "pxmat", "poseXForm", false, false, {}},
        {"poseXFormReadAxis", "pxaxi", "poseXForm", false, false, {}},
        {"poseXFormNumPts", "pxnpt", "poseXForm", false, false, {}},
        {"poseDelta", "pdlt", "poseXForm", false, true, {"poseDeltaX", "poseDeltaY", "poseDeltaZ"}},
        {"poseDeltaX", "pdx", "poseDelta", false, false, {}},
        {"poseDeltaY", "pdy", "poseDelta", false, false, {}},
        {"poseDeltaZ", "pdz", "poseDelta", false, false, {}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const MObject object = attribute(shape.name);
        MFnAttribute fn(object);
        EXPECT_EQ(std::string(fn.shortName().asChar()), shape.shortName);
        const MObject parent = fn.parent();
        // A top-level attribute has a null parent, which is mapped to the empty string used in the
        // table.
        EXPECT_EQ(
            parent.isNull() ? std::string() : std::string(MFnAttribute(parent).name().asChar()),
            shape.parent);
        EXPECT_EQ(fn.isKeyable(), shape.keyable);
        EXPECT_EQ(fn.isArray(), shape.array);
        // Every array is filled through an array data builder.
        if (shape.array) {
            EXPECT_TRUE(fn.usesArrayDataBuilder());
        }
        EXPECT_TRUE(fn.isReadable() && fn.isWritable() && fn.isStorable() && fn.isConnectable());
        if (!shape.children.empty())
            expectChildren(object, shape.children);
    }
}

TEST_F(PoseDeformerAttributes, NumericDefaultsAndLimits)
{
    // The default of -1 for poseXFormIdx keeps an unset record distinct from driver 0, which is a
    // real index.
    const NumericExpectation numbers[] = {
        {"avgPoseSepRBF", 45.0, true, 0.001, true, 180.0},
        {"isolate", 0.0, true, 0.0, false, 0.0},
        {"userScaleX", 1.0, false, 0.0, false, 0.0},
        {"userScaleY", 1.0, false, 0.0, false, 0.0},
        {"userScaleZ", 1.0, false, 0.0, false, 0.0},
        {"poseWeight", 0.0, false, 0.0, false, 0.0},
        {"poseActive", 1.0, false, 0.0, false, 0.0},
        {"poseXFormStr", 0.0, false, 0.0, false, 0.0},
        {"poseXFormIdx", -1.0, false, 0.0, false, 0.0},
        {"poseXFormNumPts", 0.0, false, 0.0, false, 0.0},
        {"poseDeltaX", 0.0, false, 0.0, false, 0.0},
        {"poseDeltaY", 0.0, false, 0.0, false, 0.0},
        {"poseDeltaZ", 0.0, false, 0.0, false, 0.0},
    };
    for (const NumericExpectation& number : numbers)
        expectNumeric(attribute(number.name), number);
}

TEST_F(PoseDeformerAttributes, EnumFieldsAndDefaults)
{
    // Defaults are field positions counted from 0, so 2 selects RBF-LUFactorize and 1 selects
    // Y-Axis. Reordering the names would change what a stored number means.
    const EnumExpectation enums[] = {
        {"blendMode", 2, {"Additive", "Normalize", "RBF-LUFactorize"}},
        {"deformSpace", 0, {"joint-space", "pose-space"}},
        {"poseXFormReadAxis", 1, {"X-Axis", "Y-Axis", "Z-Axis"}},
    };
    for (const EnumExpectation& enumeration : enums)
        expectEnum(attribute(enumeration.name), enumeration);
}

} // namespace
} // namespace tolvane::test
