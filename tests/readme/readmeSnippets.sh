#!/usr/bin/env bash
# Runs every ```mel snippet of the README through vnhost, each in a scratch folder of its own,
# and checks what it prints: a line whose comment starts with "// prints " expects that text as
# the next line of the snippet's standard output (a `*` in it stands for any text, such as a
# folder that differs between machines). A snippet that fails, or prints other lines,
# fails the test, so the README cannot drift from what vnhost does.
#   readmeSnippets.sh README.md VNHOST SCRATCH_DIR [--batch]
set -euo pipefail
readme=$1 vnhost=$2 scratch=$3
shift 3
rm -rf "$scratch"
mkdir -p "$scratch"
# Split the snippets into files snippet1.mel, snippet2.mel, ...
awk -v out="$scratch" '
    /^```mel[[:space:]]*$/ { n++; file = out "/snippet" n ".mel"; inside = 1; next }
    /^```/ { inside = 0; next }
    inside { print > file }
' "$readme"
status=0
count=0
for snippet in "$scratch"/snippet*.mel; do
    [ -e "$snippet" ] || continue
    count=$((count + 1))
    name=$(basename "$snippet" .mel)
    folder="$scratch/$name"
    mkdir -p "$folder"
    sed -n 's/.*\/\/ prints \(.*\)$/\1/p' "$snippet" > "$folder/expected"
    if ! (cd "$folder" && "$vnhost" "$@" "$snippet" > "$folder/printed" 2> "$folder/errors"); then
        echo "$name of $readme fails:" >&2
        cat "$folder/errors" >&2
        status=1
        continue
    fi
    mapfile -t expected < "$folder/expected"
    mapfile -t printed < "$folder/printed"
    same=1
    [ "${#expected[@]}" -eq "${#printed[@]}" ] || same=0
    for i in "${!expected[@]}"; do
        # Only '*' is a wildcard: brackets and '?' stand for themselves.
        pattern=${expected[$i]//\[/\\[}
        pattern=${pattern//\]/\\]}
        pattern=${pattern//\?/\\?}
        # shellcheck disable=SC2053 # the expected line is a pattern
        [[ "${printed[$i]:-}" == ${pattern} ]] || same=0
    done
    if [ $same -eq 0 ]; then
        echo "$name of $readme prints other lines than its comments say:" >&2
        diff -u "$folder/expected" "$folder/printed" >&2 || true
        status=1
    fi
done
if [ "$count" -eq 0 ]; then
    echo "no mel snippets in $readme" >&2
    exit 1
fi
[ $status -ne 0 ] || echo "$count snippets of $readme ran as their comments say"
exit $status
