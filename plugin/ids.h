// Type ids of every node type of the plug-in, in one place so a clash shows at a glance.
// Scene files store these numbers with every node: they never change.
#pragma once

namespace tolvane::ids {

constexpr unsigned int kAnimCurveThreeDShape = 892928; // 0xDA000
constexpr unsigned int kPoseReader = 381511; // 0x5D247
constexpr unsigned int kPoseDeformer = 381512; // 0x5D248
constexpr unsigned int kMirrorData = 381513; // 0x5D249
constexpr unsigned int kMultiTrigger = 381520; // 0x5D250
constexpr unsigned int kAnimManipulator = 381521; // 0x5D251
constexpr unsigned int kSkinCluster = 381522; // 0x5D252
constexpr unsigned int kPaintNode = 381525; // 0x5D255

} // namespace tolvane::ids
