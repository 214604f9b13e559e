// A locator type of the tests' own, registered as a plug-in type through the host's registry;
// it records the draw calls the views make.
#pragma once

#include "dg/nodeTypeRegistry.h"

#include <maya/MDagPath.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MTypeId.h>

#include <GL/gl.h>

#include <string>
#include <vector>

namespace vnhost::testing {

class TestLocator : public MPxLocatorNode {
public:
    struct DrawCall {
        std::string path;
        M3dView::DisplayStyle style;
        M3dView::DisplayStatus status;
    };
    /// Every draw call since the last clear, in order.
    static std::vector<DrawCall>& calls()
    {
        static std::vector<DrawCall> recorded;
        return recorded;
    }

    /// What draw leaves behind, as a draw that bails out early does: GL attributes and a moved
    /// matrix pushed, or a beginGL of its own (with a moved matrix) without its endGL.
    enum class Leftover { Nothing, GlPushes, OpenBeginGL };
    static Leftover& leaves()
    {
        static Leftover leftover = Leftover::Nothing;
        return leftover;
    }

    /// While set, draw asks for a refresh of every view before drawing, as a draw that wants
    /// the views redrawn does.
    static bool& refreshesInDraw()
    {
        static bool refreshes = false;
        return refreshes;
    }

    static constexpr const char* kTypeName = "testDrawLocator";

    static void* creator() { return new TestLocator(); }
    static MStatus initialize() { return MStatus::kSuccess; }

    /// Registers the type once per process.
    static void registerType()
    {
        NodeTypeRegistry& registry = NodeTypeRegistry::instance();
        if (!registry.find(kTypeName))
            registry.registerPluginNode(kTypeName, MTypeId(0x7E5801), creator, initialize,
                MPxNode::kLocatorNode, "sceneDrawTests");
    }

    MStatus compute(const MPlug&, MDataBlock&) override { return MStatus::kUnknownParameter; }

    /// A small square in the XY plane around the origin, so a pick at the locator's position
    /// finds it.
    void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
        M3dView::DisplayStatus status) override
    {
        calls().push_back({path.fullPathName().asChar(), style, status});
        if (refreshesInDraw())
            view.refresh(true, true);
        if (leaves() == Leftover::OpenBeginGL) {
            view.beginGL();
            glMatrixMode(GL_MODELVIEW);
            glTranslated(100.0, 0.0, 0.0);
            return;
        }
        if (leaves() == Leftover::GlPushes) {
            glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
            glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glTranslated(100.0, 0.0, 0.0);
            return;
        }
        glBegin(GL_LINE_LOOP);
        glVertex3d(-0.5, -0.5, 0.0);
        glVertex3d(0.5, -0.5, 0.0);
        glVertex3d(0.5, 0.5, 0.0);
        glVertex3d(-0.5, 0.5, 0.0);
        glEnd();
    }
};

} // namespace vnhost::testing
