// Base of user-defined locators: DAG shapes that draw themselves in the 3D views.
#pragma once

#include <maya/M3dView.h>
#include <maya/MBoundingBox.h>
#include <maya/MColor.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPxNode.h>
#include <maya/MVector.h>

class MDagPath;
class MSelectionMask;

/// A plug-in locator is a shape under a transform. It inherits the shape attributes below
/// (world matrices follow the parent transform) and is drawn by the views through draw(),
/// with the shape's world matrix loaded, between the view's beginGL and endGL.
class OPENMAYA_EXPORT MPxLocatorNode : public MPxNode {
public:
    MPxLocatorNode();
    ~MPxLocatorNode() override;

    MPxNode::Type type() const override;
    /// Draws the locator in its own space. The default draws nothing.
    virtual void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
        M3dView::DisplayStatus status);
    virtual bool isBounded() const;
    virtual MBoundingBox boundingBox() const;
    /// The palette index the host draws a locator of that status with.
    unsigned int color(M3dView::DisplayStatus displayStatus);
    MColor colorRGB(M3dView::DisplayStatus displayStatus);
    virtual bool excludeAsLocator() const;
    virtual bool isTransparent() const;
    virtual bool drawLast() const;
    virtual bool useClosestPointForSelection() const;
    virtual MPoint closestPoint(MPoint cursorRayPoint, MVector cursorRayDir) const;
    virtual MSelectionMask getShapeSelectionMask() const;

    static MObject localPosition, localPositionX, localPositionY, localPositionZ;
    static MObject worldPosition, worldPositionX, worldPositionY, worldPositionZ;
    static MObject localScale, localScaleX, localScaleY, localScaleZ;
    static MObject nodeBoundingBox, center, matrix, inverseMatrix, worldMatrix, worldInverseMatrix,
        parentMatrix, parentInverseMatrix, visibility, intermediateObject, isTemplated,
        instObjGroups, useObjectColor, objectColor, underWorldObject;
};
