// The host's one OpenGL device: an EGL context on Mesa's surfaceless platform.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace vnhost::viewport {

/// Framebuffer-object entry points, looked up through EGL once the context exists (they are
/// past OpenGL 1.1, which is all the GL library exports for certain).
struct GlFramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    PFNGLDRAWBUFFERSPROC drawBuffers = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate = nullptr;
    /// The GL library's own glDrawBuffer and glReadBuffer: the host's versions of those (which
    /// plug-in code reaches) map the front and back buffers onto a panel's surface.
    void (*drawBuffer)(GLenum) = nullptr;
    void (*readBuffer)(GLenum) = nullptr;
};

/// The OpenGL device every panel draws with. It is made on first use (scripts that never draw
/// never pay for it): an EGL display on the surfaceless platform, a desktop OpenGL
/// compatibility-profile context (immediate mode, feedback and select modes) and no window
/// surface; panels render into framebuffer objects of their own.
///
/// When no device can be made (no EGL, no driver, VNHOST_NO_GL set in the environment, or the
/// session in batch mode) the reason is kept, a warning names it once, and available() answers
/// false for the rest of the session. Main thread only.
class GlDevice {
public:
    static GlDevice& instance();

    /// Makes the device on the first call; whether it can be used.
    bool available();
    /// Why the device is off ("" while it is available or not yet tried).
    const std::string& unavailableReason() const { return m_reason; }
    /// Makes the context current on this thread (no surface). False when unavailable.
    bool makeCurrent();
    /// glGetString(GL_RENDERER) of the context, or "".
    const std::string& renderer() const { return m_renderer; }
    /// Valid once available() answered true.
    const GlFramebufferCalls& framebufferCalls() const { return m_calls; }

    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

private:
    GlDevice() = default;
    ~GlDevice();
    bool create(std::string& reason);
    void release();

    bool m_tried = false;
    bool m_ok = false;
    std::string m_reason;
    std::string m_renderer;
    GlFramebufferCalls m_calls;
    void* m_display = nullptr;
    void* m_context = nullptr;
};

/// The error a viewport command or call shows when there is no device: "No OpenGL device:
/// REASON. WHAT is not possible." (after the device was tried).
std::string noDeviceMessage(const std::string& what);

} // namespace vnhost::viewport
