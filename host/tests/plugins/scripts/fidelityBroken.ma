//Maya ASCII 2024 scene
//Name: fidelityBroken.ma
requires maya "2024";
currentUnit -l centimeter -a degree -t film;
createNode transform -n "a";
createNode transform -n "b";
connectAttr "a.tx" "b.ty";
connectAttr "a.tx" "ghost.ty";
connectAttr "a.tx" "b.noSuchAttr";
connectAttr "a.worldMatrix" "b.tz";
// End of fidelityBroken.ma
