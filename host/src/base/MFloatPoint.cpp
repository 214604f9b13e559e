// MFloatPoint: the origin constant and printing.
#include <maya/MFloatPoint.h>

#include <ostream>

const MFloatPoint MFloatPoint::origin(0.0F, 0.0F, 0.0F, 1.0F);

std::ostream& operator<<(std::ostream& out, const MFloatPoint& p)
{
    return out << '[' << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ']';
}
