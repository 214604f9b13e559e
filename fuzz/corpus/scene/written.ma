//Maya ASCII 2020 scene
//Name: dump.ma
requires maya "2020";
currentUnit -l cm -a deg -t film;
fileInfo "application" "vnhost";
createNode "transform" -n "root";
	addAttr -ln "gains" -sn "gains" -at "double" -m;
	addAttr -ln "offset" -sn "offset" -at "double3";
	addAttr -ln "offsetX" -sn "offsetX" -at "double" -p "offset";
	addAttr -ln "offsetY" -sn "offsetY" -at "double" -p "offset";
	addAttr -ln "offsetZ" -sn "offsetZ" -at "double" -p "offset";
	addAttr -ln "names" -sn "names" -dt "stringArray";
	setAttr ".t" -type "double3" 1.5 -2 3.25;
	setAttr -s 3 ".gains[0:1]" 1 0;
	setAttr -s 3 ".gains[5]" 2.5;
	setAttr ".names" -type "stringArray" 2 "a b" "c\"d";
createNode "joint" -n "hip" -p "root";
	setAttr -l on ".tz";
select -ne ":time1";
	setAttr ".o" 12;
connectAttr "root.gains[5]" "hip.sx";
// End of dump.ma
