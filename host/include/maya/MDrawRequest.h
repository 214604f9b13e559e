// One thing a surface shape's UI asks the host to draw.
#pragma once

#include <maya/M3dView.h>
#include <maya/MColor.h>
#include <maya/MDagPath.h>
#include <maya/MDrawData.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MTypes.h>

class MMaterial;

/// A draw request: the view, path, display status and style it was made for, a token the UI
/// reads back in draw(), a colour (a palette index of a colour table, or an RGB colour), the
/// geometry and an optional component. Requests are values: copies are independent.
class OPENMAYA_EXPORT MDrawRequest {
public:
    MDrawRequest();
    MDrawRequest(const MDrawRequest& in);
    ~MDrawRequest();
    MDrawRequest& operator=(const MDrawRequest& other);

    M3dView view() const;
    void setView(M3dView& view);
    const MDagPath multiPath() const;
    void setMultiPath(const MDagPath& path);
    MObject component() const;
    void setComponent(MObject& component);
    MDrawData drawData() const;
    void setDrawData(MDrawData& data);
    M3dView::DisplayStatus displayStatus() const;
    void setDisplayStatus(M3dView::DisplayStatus status);
    M3dView::DisplayStyle displayStyle() const;
    void setDisplayStyle(M3dView::DisplayStyle style);
    bool displayCulling() const;
    void setDisplayCulling(bool);
    bool displayCullOpposite() const;
    void setDisplayCullOpposite(bool);
    /// The palette index set for that table; -1 when the colour was set otherwise.
    int color(M3dView::ColorTable table) const;
    void setColor(int value, M3dView::ColorTable table);
    /// The request's colour as RGB: the palette entry when an index was set.
    MColor color() const;
    void setColor(const MColor& color);
    bool isTransparent() const;
    void setIsTransparent(bool);
    bool drawLast() const;
    void setDrawLast(bool);
    int token() const;
    void setToken(int token);
    const MMatrix& matrix() const;
    void setMatrix(const MMatrix& matrix);

private:
    M3dView m_view;
    MDagPath m_path;
    MObject m_component;
    void* m_geometry = nullptr;
    M3dView::DisplayStatus m_status = M3dView::kDormant;
    M3dView::DisplayStyle m_style = M3dView::kWireFrame;
    bool m_culling = false;
    bool m_cullOpposite = false;
    int m_colorIndex = -1;
    M3dView::ColorTable m_colorTable = M3dView::kDormantColors;
    MColor m_color;
    bool m_transparent = false;
    bool m_drawLast = false;
    int m_token = 0;
    MMatrix m_matrix;
};
