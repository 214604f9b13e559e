// Ramps: curve or colour ramps kept as a compound array attribute of entries.
#pragma once

#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

/// A ramp attribute NAME (short name S) is a compound array whose elements are the entries:
/// NAME_Position (Sp, float), NAME_FloatValue (Sfv, float) or NAME_Color (Sc, colour), and
/// NAME_Interp (Si, enum None, Linear, Smooth, Spline). An entry is known by its element index;
/// entries need not be sorted by position. A ramp is never empty: a ramp with no element reads
/// as one entry at index 0, position 0, value 0 (black), linear, and the first edit makes that
/// entry real; deleting the last entry fails.
///
/// Values between entries: the entry at or below the position gives the interpolation towards
/// the next one above: kNone holds its value, kLinear blends straight, kSmooth eases in and out
/// (3t^2 - 2t^3) and kSpline follows a Catmull-Rom curve through the neighbouring entries.
/// Before the first and after the last entry the end values hold.
class OPENMAYA_EXPORT MRampAttribute {
public:
    enum MInterpolation { kNone = 0, kLinear = 1, kSmooth = 2, kSpline = 3 };

    MRampAttribute();
    MRampAttribute(const MRampAttribute& other);
    MRampAttribute(const MPlug& obj, MStatus* ReturnStatus = nullptr);
    MRampAttribute(const MObject& node, const MObject& attr, MStatus* ReturnStatus = nullptr);
    MRampAttribute& operator=(const MRampAttribute& other);
    ~MRampAttribute();

    unsigned int getNumEntries(MStatus* ReturnStatus = nullptr);
    void getEntries(MIntArray& indexes, MFloatArray& positions, MFloatArray& values,
        MIntArray& interps, MStatus* ReturnStatus = nullptr);
    void getEntries(MIntArray& indexes, MFloatArray& positions, MColorArray& colors,
        MIntArray& interps, MStatus* ReturnStatus = nullptr);
    /// Appends entries at new indices (after the highest one).
    void addEntries(MFloatArray& positions, MColorArray& values, MIntArray& interps,
        MStatus* ReturnStatus = nullptr);
    void addEntries(MFloatArray& positions, MFloatArray& values, MIntArray& interps,
        MStatus* ReturnStatus = nullptr);
    void deleteEntries(MIntArray& indexes, MStatus* ReturnStatus = nullptr);
    void setValueAtIndex(float value, unsigned int index, MStatus* ReturnStatus = nullptr);
    void setColorAtIndex(MColor& color, unsigned int index, MStatus* ReturnStatus = nullptr);
    void setPositionAtIndex(float position, unsigned int index, MStatus* ReturnStatus = nullptr);
    void setInterpolationAtIndex(
        MRampAttribute::MInterpolation interp, unsigned int index, MStatus* ReturnStatus = nullptr);
    void getValueAtPosition(float position, float& value, MStatus* ReturnStatus = nullptr);
    void getColorAtPosition(float position, MColor& color, MStatus* ReturnStatus = nullptr);
    bool hasIndex(unsigned int index, MStatus* ReturnStatus = nullptr);
    bool isCurveRamp(MStatus* ReturnStatus = nullptr) const;
    bool isColorRamp(MStatus* ReturnStatus = nullptr) const;
    /// Replaces the entries by one.
    MStatus setRamp(float value, float position = 1.0F, MInterpolation interp = kLinear);
    MStatus setRamp(const MColor& color, float position = 1.0F, MInterpolation interp = kLinear);
    /// Renumbers the entries 0, 1, ... in position order (ascending or descending).
    void sort(bool ascending = true, MStatus* ReturnStatus = nullptr);
    /// Renumbers the entries 0, 1, ... keeping their order.
    void pack(MStatus* ReturnStatus = nullptr);

    static MObject createCurveRamp(
        const MString& attrLongName, const MString& attrShortName, MStatus* ReturnStatus = nullptr);
    static MObject createColorRamp(
        const MString& attrLongName, const MString& attrShortName, MStatus* ReturnStatus = nullptr);

    /// Add a ramp attribute to `node` (a dynamic attribute) holding the entries given, and
    /// return the attribute.
    static MObject createRamp(const MString& attrLongName, const MString& attrShortName,
        const MObject& node, float val, float pos = 1.0F, MInterpolation interp = kLinear,
        MStatus* ReturnStatus = nullptr);
    static MObject createRamp(const MString& attrLongName, const MString& attrShortName,
        const MObject& node, const MColor& color, float pos = 1.0F, MInterpolation interp = kLinear,
        MStatus* ReturnStatus = nullptr);
    static MObject createRamp(const MString& attrLongName, const MString& attrShortName,
        const MObject& node, const MFloatArray& values, const MFloatArray& positions,
        const MIntArray& interps, MStatus* ReturnStatus = nullptr);
    static MObject createRamp(const MString& attrLongName, const MString& attrShortName,
        const MObject& node, const MColorArray& colors, const MFloatArray& positions,
        const MIntArray& interps, MStatus* ReturnStatus = nullptr);

private:
    MPlug m_plug;
};
