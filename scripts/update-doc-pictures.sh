#!/usr/bin/env bash
# Copies the pictures the user guide shows from make demo's out/ into docs/images/, only those
# whose bytes changed, so the repository takes a picture again only when it really changed.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t pictures < <(grep -oh 'images/[A-Za-z0-9_]*\.png' docs/*.md | sort -u)
changed=0
for picture in "${pictures[@]}"; do
    name=${picture#images/}
    if [ ! -f "out/$name" ]; then
        echo "out/$name is missing: run make demo first" >&2
        exit 1
    fi
    if ! cmp -s "out/$name" "docs/$picture"; then
        cp "out/$name" "docs/$picture"
        echo "  docs/$picture"
        changed=$((changed + 1))
    fi
done
echo "$changed of ${#pictures[@]} pictures of the guide changed"
