// The geometry a surface shape's UI attaches to its draw requests.
#pragma once

#include <maya/MTypes.h>

class MPxSurfaceShapeUI;

/// An opaque handle on the geometry of one draw request. The shape's UI fills it with
/// MPxSurfaceShapeUI::getDrawData and reads it back in draw(); the host never looks inside.
class OPENMAYA_EXPORT MDrawData {
public:
    MDrawData();
    MDrawData(const MDrawData& in);
    ~MDrawData();
    void* geometry();

protected:
    MDrawData& operator=(const MDrawData& other);

private:
    friend class MPxSurfaceShapeUI;
    friend class MDrawRequest;
    void* m_geometry = nullptr;
};
