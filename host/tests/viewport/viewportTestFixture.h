// Shared fixture of the viewport tests: a fresh scene, the panels as a new session has them and
// pixel helpers over a view's colour buffer.
#pragma once

#include "../dag/dagTestFixture.h"
#include "viewport/glDevice.h"
#include "viewport/panel.h"

#include <maya/M3dView.h>
#include <maya/MImage.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vnhost::testing {

/// A folder of its own for the files a test writes.
inline std::string viewportScratchFolder()
{
    const char* root = std::getenv("VNHOST_TEST_TMP");
    std::string folder = std::string(root && *root ? root : "/tmp") + "/viewportTest."
        + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    return folder;
}

/// An RGBA pixel read back from a view.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

class ViewportTest : public DagTest {
public:
    void SetUp() override
    {
        DagTest::SetUp();
        viewport::Panels::instance().reset();
        ASSERT_TRUE(viewport::GlDevice::instance().available())
            << viewport::GlDevice::instance().unavailableReason();
    }

    static M3dView view(const std::string& panel)
    {
        M3dView found;
        EXPECT_TRUE(M3dView::getM3dViewFromModelPanel(MString(panel.c_str()), found)) << panel;
        return found;
    }

    /// The view's colour buffer, RGBA, bottom row first.
    static Pixel pixelAt(const MImage& image, int x, int y)
    {
        unsigned int width = 0, height = 0;
        image.getSize(width, height);
        const unsigned char* p = image.pixels() + (size_t(y) * width + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static bool isBackground(const Pixel& p)
    {
        // The background grey, 0.631 of full scale.
        return std::abs(p.r - 161) <= 2 && std::abs(p.g - 161) <= 2 && std::abs(p.b - 161) <= 2;
    }

    static std::string scratchFolder() { return viewportScratchFolder(); }
};

} // namespace vnhost::testing
