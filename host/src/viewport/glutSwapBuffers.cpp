// glutSwapBuffers for plug-in code written against GLUT: the host has no windows, so a swap
// finishes the drawing in the surface being drawn (the active view's), where reads and
// snapshots see it.
#include "viewport/glDevice.h"
#include "viewport/panel.h"

#include <GL/gl.h>

extern "C" __attribute__((visibility("default"))) void glutSwapBuffers(void)
{
    using vnhost::viewport::Panels;
    if (!Panels::exist() || !vnhost::viewport::GlDevice::instance().makeCurrent())
        return;
    // Every panel shares the one context: finishing it finishes whichever surface the caller
    // drew into, without rebinding another.
    glFinish();
}
