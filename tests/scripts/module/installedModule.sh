#!/usr/bin/env bash
# The module as an artist installs it: `cmake --install` lays it out, and vnhost started with the
# folder on VNHOST_MODULE_PATH loads the installed plug-in and finds its scripts and icons.
#   installedModule.sh BUILD_DIR VNHOST SCRATCH_DIR
set -euo pipefail
build=$1 vnhost=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/modules"
cmake --install "$build" --prefix "$scratch/tolvane" > /dev/null
test -f "$scratch/tolvane/tolvane.mod"
test -f "$scratch/tolvane/plug-ins/tolvane.so"
# The module path names the folder that holds the .mod file; the module's folder is relative to it.
printf '+ tolvane 9.0 ../tolvane\n' > "$scratch/modules/tolvane.mod"
cat > "$scratch/check.mel" <<'MEL'
string $root = `moduleInfo -p -mn tolvane`;
if ($root != getenv("EXPECTED_ROOT"))
    error ("the module folder is " + $root);
loadPlugin tolvane;
string $path = `pluginInfo -q -p tolvane`;
if ($path != $root + "/plug-ins/tolvane.so")
    error ("the plug-in came from " + $path);
if (size(`getFileList -fld ($root + "/scripts") -fs "AE*Template.mel"`) != 8)
    error "the module lacks its templates";
if (size(`getFileList -fld ($root + "/icons") -fs "*.png"`) != 7)
    error "the module lacks its icons";
spaceLocator -n ball;
setKeyframe -t 1 -v 0 ball.tx;
setKeyframe -t 9 -v 4 ball.tx;
string $trail[] = vnMotionTrail({"ball"});
if ($trail[0] != "trail1Shape")
    error "no trail";
print "installed module works\n";
MEL
env -u VNHOST_PLUG_IN_PATH VNHOST_MODULE_PATH="$scratch/modules" \
    EXPECTED_ROOT="$(cd "$scratch/tolvane" && pwd -P)" "$vnhost" "$scratch/check.mel"
