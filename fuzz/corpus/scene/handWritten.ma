//Maya ASCII 2020 scene
requires maya "2020";
requires "vnMissing" "1.0";
currentUnit -l centimeter -a degree -t film;
createNode transform -s -n "ball";
	addAttr -ci true -sn "bnc" -ln "bounce" -at "double";
	addAttr -ln "pose" -at "matrix";
	setAttr ".t" -type "double3" 1 2 3 ;
	setAttr -k on ".bounce" 0.5;
	setAttr ".pose" -type "matrix" 1 0 0 0 0 1 0 0 0 0 1 0 4 5 6 1;
createNode joint -n "j1" -p "ball";
	setAttr ".jo" -type "double3" 0 90 0;
createNode vnMissingNode -n "m1";
	setAttr ".w" -type "doubleArray" 2 0.5 1;
createNode transform -n "child" -p "m1";
select -ne :time1;
	setAttr ".o" 5;
connectAttr "ball.bounce" "j1.tx";
connectAttr "m1.out" "ball.ty";
