#include "viewport/sceneDraw.h"

namespace vnhost::viewport {

void drawSceneObjects(M3dView&, ObjectPass, std::vector<MDagPath>* pickPaths)
{
    if (pickPaths)
        pickPaths->clear();
}

} // namespace vnhost::viewport
