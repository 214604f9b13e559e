// The select tool's marquee rectangle.
#include "interaction/marqueeBand.h"

#include "interaction/mouseInput.h"
#include "viewport/glDevice.h"
#include "viewport/panel.h"
#include "viewport/viewAccess.h"

#include <maya/M3dView.h>

#include <GL/gl.h>

namespace vnhost::interaction {

namespace {

// Keeps one selection rectangle, shared by all panels, and paints it over the panel it belongs to.
// Showing and hiding only change that shared state and refresh the panel; the painting is done by
// drawMarqueeBand, which reads the state back when the view is drawn. It paints only while the
// current mouse gesture's panel is still the rectangle's own.
struct Band {
    bool shown = false;
    int panel = -1;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Band& band()
{
    static Band s_band;
    return s_band;
}

void redraw(int index)
{
    if (!viewport::Panels::exist() || !viewport::GlDevice::instance().available())
        return;
    if (viewport::Panel* panel = viewport::Panels::instance().at(index))
        panel->refresh();
}

} // namespace

void showMarqueeBand(int x0, int y0, int x1, int y1)
{
    if (!viewport::Panels::exist())
        return;
    const int gesture = MouseInput::instance().gesturePanel();
    Band& b = band();
    // Hides first when the band changes panel, while the old index is still known; otherwise the
    // old panel would keep its last rectangle on the screen.
    if (b.shown && b.panel != gesture)
        hideMarqueeBand();
    b = {true, gesture >= 0 ? gesture : viewport::Panels::instance().focusIndex(), x0, y0, x1, y1};
    redraw(b.panel);
}

void hideMarqueeBand()
{
    Band& b = band();
    if (!b.shown)
        return;
    // Cleared before the redraw, because the refresh reads this flag and would otherwise paint the
    // rectangle again.
    b.shown = false;
    redraw(b.panel);
}

void drawMarqueeBand(M3dView& view)
{
    const Band& b = band();
    // A gesture dropped without its release (the tool changed) leaves no rectangle behind.
    if (!b.shown || !viewport::Panels::exist() || MouseInput::instance().gesturePanel() != b.panel)
        return;
    viewport::Panel* panel = M3dViewAccess::panel(view);
    if (!panel || panel != viewport::Panels::instance().at(b.panel))
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // One unit becomes one pixel with the origin at the bottom left, so the stored corners are
    // used unchanged. The attribute groups saved above do not include matrices, which is why both
    // are pushed and popped separately.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, panel->width(), 0.0, panel->height(), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_LINE_STIPPLE);
    // Four pixels on, four off, repeated along the outline.
    glLineStipple(1, 0x0F0F);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Pixel centres, so the outline covers the corner pixels themselves.
    glBegin(GL_LINE_LOOP);
    glVertex2d(b.x0 + 0.5, b.y0 + 0.5);
    glVertex2d(b.x1 + 0.5, b.y0 + 0.5);
    glVertex2d(b.x1 + 0.5, b.y1 + 0.5);
    glVertex2d(b.x0 + 0.5, b.y1 + 0.5);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

} // namespace vnhost::interaction
