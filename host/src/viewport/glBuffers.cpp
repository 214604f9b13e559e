// The buffer calls of plug-in drawing code on a panel's surface: glDrawBuffer and glReadBuffer
// with the front and back buffers of a double-buffered view, and glutSwapBuffers.
//
// Panels draw into framebuffer objects, where GL itself knows no front or back buffer. The
// host library exports its own glDrawBuffer and glReadBuffer, which come before the GL
// library's for every module the host loads: they map GL_FRONT and GL_BACK onto the bound
// panel's front and back attachments and pass every other value on to GL.
#include "viewport/glDevice.h"
#include "viewport/panel.h"

#include <GL/gl.h>
#include <GL/glext.h>

#define VNHOST_GL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using vnhost::viewport::GlDevice;
using vnhost::viewport::GlFramebufferCalls;

/// The GL library's calls, once the device exists; null before.
const GlFramebufferCalls* glCalls()
{
    GlDevice& device = GlDevice::instance();
    if (!device.available())
        return nullptr;
    return &device.framebufferCalls();
}

bool panelSurfaceBound()
{
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer != 0;
}

bool frontOnly(GLenum mode)
{
    return mode == GL_FRONT || mode == GL_FRONT_LEFT;
}

bool backOnly(GLenum mode)
{
    return mode == GL_BACK || mode == GL_BACK_LEFT;
}

bool frontAndBack(GLenum mode)
{
    return mode == GL_FRONT_AND_BACK || mode == GL_LEFT;
}

} // namespace

VNHOST_GL_EXPORT void glDrawBuffer(GLenum mode)
{
    const GlFramebufferCalls* gl = glCalls();
    if (!gl)
        return;
    if (!panelSurfaceBound()) {
        gl->drawBuffer(mode);
        return;
    }
    if (frontOnly(mode)) {
        gl->drawBuffer(GL_COLOR_ATTACHMENT1);
    } else if (backOnly(mode)) {
        gl->drawBuffer(GL_COLOR_ATTACHMENT0);
    } else if (frontAndBack(mode)) {
        const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        gl->drawBuffers(2, both);
    } else {
        gl->drawBuffer(mode);
    }
}

VNHOST_GL_EXPORT void glReadBuffer(GLenum mode)
{
    const GlFramebufferCalls* gl = glCalls();
    if (!gl)
        return;
    GLint framebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer != 0 && (frontOnly(mode) || mode == GL_LEFT))
        gl->readBuffer(GL_COLOR_ATTACHMENT1);
    else if (framebuffer != 0 && backOnly(mode))
        gl->readBuffer(GL_COLOR_ATTACHMENT0);
    else
        gl->readBuffer(mode);
}

/// The host has no windows: a swap presents the panel being drawn. Drawing that went to the
/// back buffer is copied to the front; drawing that went to the front buffer alone shows
/// already, and the swap only finishes it.
VNHOST_GL_EXPORT void glutSwapBuffers(void)
{
    using vnhost::viewport::Panel;
    using vnhost::viewport::Panels;
    if (!Panels::exist() || !GlDevice::instance().makeCurrent())
        return;
    Panel* panel = Panel::bound();
    if (!panel || !panelSurfaceBound()) {
        glFinish();
        return;
    }
    GLint first = GL_NONE, second = GL_NONE;
    glGetIntegerv(GL_DRAW_BUFFER0, &first);
    glGetIntegerv(GL_DRAW_BUFFER1, &second);
    if (first == GL_COLOR_ATTACHMENT0 || second == GL_COLOR_ATTACHMENT0)
        panel->present();
    glFinish();
}
