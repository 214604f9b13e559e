// Shared fixture of the picking and scene-drawing tests: a fresh scene, the top panel looking
// through its startup camera in wireframe, the tests' plug-in locator type and the pixel a
// world point shows at.
#pragma once

#include "../dag/dagTestFixture.h"
#include "../viewport/testLocator.h"
#include "viewport/glDevice.h"

#include <maya/M3dView.h>
#include <maya/MPoint.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vnhost::testing {

class InteractionTest : public DagTest {
protected:
    static constexpr const char* kPanel = "modelPanel1";

    static void SetUpTestSuite()
    {
        startSession();
        TestLocator::registerType();
    }

    void SetUp() override
    {
        DagTest::SetUp();
        ASSERT_TRUE(viewport::GlDevice::instance().available())
            << viewport::GlDevice::instance().unavailableReason();
        ok(std::string("modelPanel -e -cam top -w 320 -h 240 ") + kPanel);
        // The focused panel (where drawing captures run) and the top one start in wireframe.
        ok(std::string("modelEditor -e -da wireframe -gr true ") + kPanel);
        ok("modelEditor -e -da wireframe modelPanel4");
        TestLocator::calls().clear();
    }

    static M3dView topView()
    {
        M3dView view;
        EXPECT_TRUE(M3dView::getM3dViewFromModelPanel(kPanel, view));
        return view;
    }

    /// The pixel of the top panel a world point shows at.
    static std::pair<int, int> pixelOf(const MPoint& world)
    {
        short x = 0, y = 0;
        EXPECT_TRUE(topView().worldToView(world, x, y))
            << "(" << world.x << ", " << world.y << ", " << world.z << ") is not in view";
        return {x, y};
    }

    /// "vnhostClick -panel modelPanel1 FLAGS x y" at the pixel of a world point.
    std::string clickAt(const MPoint& world, const std::string& flags = "")
    {
        const auto [x, y] = pixelOf(world);
        return ok(std::string("vnhostClick -panel ") + kPanel + " " + flags + " "
            + std::to_string(x) + " " + std::to_string(y))
            .asString();
    }

    std::vector<std::string> selection() { return ok("ls -sl").asStringArray(); }
};

} // namespace vnhost::testing
