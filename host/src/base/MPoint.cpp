// MPoint: the origin constant and printing (the arithmetic is inline in the header).
#include <maya/MPoint.h>

#include <ostream>

const MPoint MPoint::origin(0.0, 0.0, 0.0, 1.0);

std::ostream& operator<<(std::ostream& out, const MPoint& p)
{
    return out << '[' << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ']';
}
