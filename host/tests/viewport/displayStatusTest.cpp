// Display status of the scene's objects from the active and hilite lists, templating,
// visibility and the connections downstream of the selection.
#include "viewport/displayStatus.h"

#include "../dag/dagTestFixture.h"

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

namespace vnhost::testing {
namespace {

const char* statusName(M3dView::DisplayStatus status)
{
    switch (status) {
    case M3dView::kActive: return "kActive";
    case M3dView::kLive: return "kLive";
    case M3dView::kDormant: return "kDormant";
    case M3dView::kInvisible: return "kInvisible";
    case M3dView::kHilite: return "kHilite";
    case M3dView::kTemplate: return "kTemplate";
    case M3dView::kActiveTemplate: return "kActiveTemplate";
    case M3dView::kActiveComponent: return "kActiveComponent";
    case M3dView::kLead: return "kLead";
    case M3dView::kIntermediateObject: return "kIntermediateObject";
    case M3dView::kActiveAffected: return "kActiveAffected";
    case M3dView::kNoStatus: return "kNoStatus";
    }
    return "?";
}

/// A small scene:
///   grp ─ a (aShape), b (bShape), tmpl (tmplShape, template on)
///   hiddenGrp (visibility off) ─ h (hShape)
///   driver (driverShape) ──translate──▶ driven (drivenShape)
///   cube (cubeShape, and an intermediate origShape)
class DisplayStatusTest : public DagTest {
protected:
    void SetUp() override
    {
        DagTest::SetUp();
        ok("createNode transform -n grp");
        ok("createNode transform -n hiddenGrp");
        for (const char* name : {"a", "b", "tmpl", "h", "driver", "driven"})
            ok(std::string("spaceLocator -n ") + name);
        ok("parent a b tmpl grp");
        ok("parent h hiddenGrp");
        ok("setAttr tmpl.template 1");
        ok("setAttr hiddenGrp.visibility 0");
        ok("connectAttr driver.translate driven.translate");
        ok("polyCube -n cube");
        ok("createNode mesh -n origShape -p cube");
        ok("setAttr origShape.intermediateObject 1");
        ok("select -clear");
    }

    M3dView::DisplayStatus status(const std::string& name)
    {
        MSelectionList list;
        EXPECT_TRUE(list.add(MString(name.c_str()))) << name;
        MDagPath path;
        EXPECT_TRUE(list.getDagPath(0, path)) << name;
        return M3dView::displayStatus(path);
    }

    void expectStatuses(const std::string& selection,
        std::initializer_list<std::pair<const char*, M3dView::DisplayStatus>> table)
    {
        ok(selection);
        for (const auto& [name, expected] : table)
            EXPECT_STREQ(statusName(status(name)), statusName(expected))
                << name << " after '" << selection << "'";
    }
};

TEST_F(DisplayStatusTest, NothingSelected)
{
    expectStatuses("select -clear",
        {{"aShape", M3dView::kDormant}, {"a", M3dView::kDormant}, {"tmplShape", M3dView::kTemplate},
            {"hShape", M3dView::kInvisible}, {"hiddenGrp", M3dView::kInvisible},
            {"drivenShape", M3dView::kDormant}, {"cubeShape", M3dView::kDormant},
            {"origShape", M3dView::kIntermediateObject}});
}

TEST_F(DisplayStatusTest, LastSelectedIsLeadAndTheOthersActive)
{
    expectStatuses("select -r a b",
        {{"a", M3dView::kActive}, {"aShape", M3dView::kActive}, {"b", M3dView::kLead},
            {"bShape", M3dView::kLead}, {"tmplShape", M3dView::kTemplate},
            {"cubeShape", M3dView::kDormant}});
    expectStatuses("select -r b a", {{"aShape", M3dView::kLead}, {"bShape", M3dView::kActive}});
    // A selected parent makes everything below it active; its lead carries down.
    expectStatuses("select -r cube grp",
        {{"aShape", M3dView::kLead}, {"bShape", M3dView::kLead},
            {"tmplShape", M3dView::kActiveTemplate}, {"cubeShape", M3dView::kActive}});
    // Selecting the shape itself works the same.
    expectStatuses("select -r bShape", {{"bShape", M3dView::kLead}, {"b", M3dView::kDormant}});
}

TEST_F(DisplayStatusTest, TemplatedAndHidden)
{
    expectStatuses("select -r tmpl", {{"tmplShape", M3dView::kActiveTemplate}});
    // Templating an ancestor templates what is below it.
    ok("setAttr grp.template 1");
    expectStatuses(
        "select -clear", {{"aShape", M3dView::kTemplate}, {"bShape", M3dView::kTemplate}});
    // Hidden wins over selected.
    expectStatuses("select -r h", {{"hShape", M3dView::kInvisible}});
    ok("setAttr aShape.visibility 0");
    expectStatuses(
        "select -r a", {{"aShape", M3dView::kInvisible}, {"a", M3dView::kActiveTemplate}});
}

TEST_F(DisplayStatusTest, ShapesDownstreamOfTheSelectionAreAffected)
{
    expectStatuses("select -r driver",
        {{"driverShape", M3dView::kLead}, {"drivenShape", M3dView::kActiveAffected},
            {"driven", M3dView::kActiveAffected}, {"aShape", M3dView::kDormant}});
    // Upstream of the selection is not affected.
    expectStatuses(
        "select -r driven", {{"drivenShape", M3dView::kLead}, {"driverShape", M3dView::kDormant}});
    // A selected object is active, not affected, even when it is also downstream.
    expectStatuses("select -r driver driven",
        {{"driverShape", M3dView::kActive}, {"drivenShape", M3dView::kLead}});
}

TEST_F(DisplayStatusTest, HilitedAndComponentSelectedObjects)
{
    MSelectionList hilite;
    hilite.add("cube");
    MGlobal::setHiliteList(hilite);
    expectStatuses(
        "select -clear", {{"cubeShape", M3dView::kHilite}, {"aShape", M3dView::kDormant}});
    // Selected wins over hilited.
    expectStatuses("select -r cube", {{"cubeShape", M3dView::kLead}});
    MSelectionList none;
    MGlobal::setHiliteList(none);
    // Selected components hilite their object rather than select it.
    expectStatuses("select -r cube.vtx[0:2]", {{"cubeShape", M3dView::kHilite}});
}

TEST_F(DisplayStatusTest, InvalidPathHasNoStatus)
{
    MStatus returned;
    EXPECT_EQ(M3dView::displayStatus(MDagPath(), &returned), M3dView::kNoStatus);
    EXPECT_FALSE(returned);
}

} // namespace
} // namespace vnhost::testing
