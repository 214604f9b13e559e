// The host's OpenGL device.
#include "viewport/glDevice.h"

#include "base/output.h"
#include "scene/session.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vnhost::viewport {
namespace {

// Formats the last EGL error as hex, so EGL_NOT_INITIALIZED reads 0x3001. eglGetError also resets
// the error, so this must run straight after the failed call, before another EGL call replaces the
// code.
std::string eglErrorText()
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(eglGetError()));
    return text;
}

} // namespace

// The local static is built on the first call, and its construction touches no EGL. The device
// itself is made later, by available().
GlDevice& GlDevice::instance()
{
    static GlDevice device;
    return device;
}

GlDevice::~GlDevice()
{
    // The device stays up until the process ends. Terminating the display at exit would unload
    // the driver while its own allocations are still held by it (the leak checker then sees
    // them as lost), and static destruction order gives no safe point for it anyway.
}

bool GlDevice::available()
{
    // The flag is set before create() runs, so a failed attempt is not repeated and its warning
    // appears once.
    if (!m_tried) {
        m_tried = true;
        std::string reason;
        m_ok = create(reason);
        if (!m_ok) {
            // create() can fail halfway, with a display initialised or a context current.
            // release() takes that partial state down before the reason is published.
            release();
            m_reason = reason;
            output::warning("No OpenGL device: " + m_reason + ". Viewport drawing is off.");
        }
    }
    return m_ok;
}

bool GlDevice::makeCurrent()
{
    if (!available())
        return false;
    // Drawing code calls this very often, so the switch is skipped when the context is current
    // already.
    if (eglGetCurrentContext() == static_cast<EGLContext>(m_context))
        return true;
    return eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE,
               static_cast<EGLContext>(m_context))
        == EGL_TRUE;
}

// Makes the display, then the context, then looks up the entry points. On failure it fills in the
// reason and leaves the handles made so far in the members for release().
bool GlDevice::create(std::string& reason)
{
    // Unset, empty and "0" leave the device on; another value, such as "1", turns it off.
    if (const char* off = std::getenv("VNHOST_NO_GL"); off && *off && std::strcmp(off, "0") != 0) {
        reason = "VNHOST_NO_GL is set";
        return false;
    }
    if (sessionState() == MGlobal::kBatch) {
        reason = "batch mode has no viewports";
        return false;
    }
    // Extensions of the EGL client library are asked for without a display. The result is null
    // where EGL does not support that query.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        reason = "EGL has no surfaceless platform";
        return false;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        reason = "eglGetPlatformDisplayEXT is missing";
        return false;
    }
    EGLDisplay display
        = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        reason = "no surfaceless EGL display";
        return false;
    }
    // Stored before eglInitialize so that release() can terminate the display if a later step
    // fails.
    m_display = display;
    EGLint major = 0, minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        reason = "eglInitialize failed (EGL error " + eglErrorText() + ")";
        return false;
    }
    // eglCreateContext makes a context for the API bound on this thread, which is OpenGL ES by
    // default.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        reason = "EGL cannot bind desktop OpenGL";
        return false;
    }
    // EGL_SURFACE_TYPE defaults to the window bit; 0 drops that demand, as a surfaceless display
    // may offer no window configs.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE
        || configCount < 1)
        config = nullptr; // EGL_KHR_no_config_context: a context without a config
    const EGLint contextAttributes[]
        = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        reason = "no OpenGL compatibility context (EGL error " + eglErrorText() + ")";
        return false;
    }
    m_context = context;
    // glGetString below needs a current context.
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        reason = "the context cannot be made current without a surface";
        return false;
    }
    struct Lookup {
        const char* name;
        void** slot;
    };
    // glDrawBuffer and glReadBuffer are looked up as well, because naming them directly would
    // reach the host's exported versions, which call through these very slots and would recurse.
    const Lookup lookups[] = {
        {"glGenFramebuffers", reinterpret_cast<void**>(&m_calls.genFramebuffers)},
        {"glDeleteFramebuffers", reinterpret_cast<void**>(&m_calls.deleteFramebuffers)},
        {"glBindFramebuffer", reinterpret_cast<void**>(&m_calls.bindFramebuffer)},
        {"glFramebufferRenderbuffer", reinterpret_cast<void**>(&m_calls.framebufferRenderbuffer)},
        {"glCheckFramebufferStatus", reinterpret_cast<void**>(&m_calls.checkFramebufferStatus)},
        {"glGenRenderbuffers", reinterpret_cast<void**>(&m_calls.genRenderbuffers)},
        {"glDeleteRenderbuffers", reinterpret_cast<void**>(&m_calls.deleteRenderbuffers)},
        {"glBindRenderbuffer", reinterpret_cast<void**>(&m_calls.bindRenderbuffer)},
        {"glRenderbufferStorage", reinterpret_cast<void**>(&m_calls.renderbufferStorage)},
        {"glBlitFramebuffer", reinterpret_cast<void**>(&m_calls.blitFramebuffer)},
        {"glDrawBuffers", reinterpret_cast<void**>(&m_calls.drawBuffers)},
        {"glBlendFuncSeparate", reinterpret_cast<void**>(&m_calls.blendFuncSeparate)},
        {"glDrawBuffer", reinterpret_cast<void**>(&m_calls.drawBuffer)},
        {"glReadBuffer", reinterpret_cast<void**>(&m_calls.readBuffer)},
    };
    for (const Lookup& lookup : lookups) {
        *lookup.slot = reinterpret_cast<void*>(eglGetProcAddress(lookup.name));
        // One missing function turns the whole device off, so callers can use each slot without
        // testing it.
        if (!*lookup.slot) {
            reason = std::string("the context has no ") + lookup.name;
            return false;
        }
    }
    const auto* rendererText = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_renderer = rendererText ? rendererText : "";
    // The software renderer builds each frame's binned primitives in memory it frees when the
    // frame is drawn; bringing it up may have changed the C library's policy, so the session's
    // is set again (without it every refresh faults megabytes back in page by page).
    keepFreedMemory();
    return true;
}

// Unbinds the context before destroying it, then terminates the display. Handles still null are
// skipped, so it suits a create() that stopped at any step.
void GlDevice::release()
{
    auto display = static_cast<EGLDisplay>(m_display);
    if (display != EGL_NO_DISPLAY && display) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context)
            eglDestroyContext(display, static_cast<EGLContext>(m_context));
        eglTerminate(display);
    }
    m_context = nullptr;
    m_display = nullptr;
}

// Reads the stored reason without trying the device, hence "not started" when there is none.
// Example: "No OpenGL device: VNHOST_NO_GL is set. Drawing panel 'modelPanel4' is not possible."
std::string noDeviceMessage(const std::string& what)
{
    const GlDevice& device = GlDevice::instance();
    const std::string reason
        = device.unavailableReason().empty() ? "not started" : device.unavailableReason();
    return "No OpenGL device: " + reason + ". " + what + " is not possible.";
}

} // namespace vnhost::viewport
