// The DAG commands, registered by registerDagCommands (session.h).
//
// Conventions these commands follow (where the host leaves the choice open):
// - parent keeps each child where it is in world space by default, solving new local channels
//   that keep its pivots, rotate axis and rotate order (a joint that would need shear is refused);
//   -r keeps the local channels instead. A joint parented under a joint gets the parent's scale
//   connected into its inverseScale; leaving a joint parent breaks that link and resets it to 1.
// - listRelatives lists children by default (shapes included), all descendants depth first,
//   parents before their children, with -ad.
// - move is in world space by default: absolute puts the transform's translate point (its
//   origin before pivot offsets) at the position, relative moves it by the vector in world
//   space; -os moves along the object's own rotated axes. rotate and scale work on the channel
//   values by default (relative adds angles or multiplies scale); -ws turns the object's axes
//   to (or about) the world axes, or sets the world length of each scaled axis.
// - xform works on channel values by default (-os); -ws uses world space as move does. -piv
//   sets the rotate and scale pivots together in object space (-ws: the point given in world
//   space) and balances them with the pivot translations, so the object does not move; the
//   query gives the rotate pivot (with -ws where it turns in world space).
// - makeIdentity -a 1 freezes: the chosen channels become identity (translate 0, rotate and
//   rotate axis 0, scale 1 and shear 0) and the transform's old effect moves into its child
//   transforms' channels so every child stays where it was in world space; the rotate pivot
//   stays at its place, with the scale pivot on it and both pivot translations 0. Locator
//   shapes directly below get their localPosition carried with it (other shapes are not
//   baked). A joint keeps its translate; -r moves its rotation and rotate axis into its
//   jointOrient. Without -a the channels are just reset and the children move along.
#pragma once

namespace vnhost::dag {

void registerHierarchyCommands(); ///< parent, listRelatives
void registerCreationCommands(); ///< spaceLocator, joint
void registerTransformCommands(); ///< move, rotate, scale, xform, makeIdentity

} // namespace vnhost::dag
