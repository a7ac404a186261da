#!/usr/bin/env bash
# The Windows zip as a user gets it: made with CPack as scripts/package-windows
# makes it, unpacked into an empty folder, and run there in a fresh wine
# prefix that has never seen the build; and its README.txt as a user reads it.
# Usage: package_test.sh BUILD_DIR SCRATCH_DIR FILE...  (the files the zip must hold)
set -euo pipefail
build=$1 scratch=$2
shift 2
rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -B "$scratch/dist" >/dev/null
zips=("$scratch"/dist/VK-Strutwise-*-win64.zip)
[ -f "${zips[0]}" ] || { echo "CPack made no VK-Strutwise-<version>-win64.zip"; exit 1; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "${zips[0]}")
folder=$(basename "${zips[0]}" .zip)
cd "$scratch/unpacked/$folder"
for file in "$@"; do
  [ -f "$file" ] || { echo "The zip lacks $file"; exit 1; }
done

export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' LC_ALL=C
status=0
wine strutwise.exe optimize 'examples\small-park.vktrack' -o optimized >out.txt 2>err.txt || status=$?
help_status=0
wine strutwise.exe --help >help.txt 2>&1 || help_status=$?
wineserver -k 2>/dev/null || true  # this fresh prefix's own server
if [ "$status" -ne 0 ]; then
  echo "strutwise.exe optimize exited with $status:"
  cat out.txt err.txt
  exit 1
fi
size=$(stat -c %s optimized.vktrack)
expected=$(printf 'Original Track had 208 Supports\nOptimized Track has 67 Supports\nSaved optimized.vktrack (%s bytes)' "$size")
if [ "$(cat out.txt)" != "$expected" ]; then
  echo "Unexpected output:"
  cat out.txt err.txt
  exit 1
fi

# README.txt as Notepad shows it to a Windows user: plain ASCII with CRLF line
# ends, every heading underlined to its length, every command of --help and
# --version shown with an example.
[ "$help_status" -eq 0 ] || { echo "strutwise.exe --help exited with $help_status:"; cat help.txt; exit 1; }
commands=$(awk '/^Commands:/ {listing = 1; next} listing && NF == 0 {exit} listing {print $1}' help.txt)
[ -n "$commands" ] || { echo "strutwise.exe --help lists no commands:"; cat help.txt; exit 1; }
problems=()
LC_ALL=C grep -q '[^ -~'$'\r'']' README.txt && problems+=("README.txt holds characters other than printable ASCII")
awk '!/\r$/ {bare = 1} END {exit !bare}' README.txt && problems+=("README.txt has lines that do not end in CRLF")
while IFS= read -r line; do
  problems+=("$line")
done < <(tr -d '\r' <README.txt | awk '/^(=+|-+)$/ && length($0) != length(above) {
  printf "README.txt: the underline of \"%s\" has %d characters, the heading %d\n", above, length($0), length(above)
} {above = $0}')
for command in $commands --version; do
  grep -q "^  strutwise $command\b" README.txt || problems+=("README.txt shows no example of strutwise $command")
done
if [ ${#problems[@]} -gt 0 ]; then
  printf '%s\n' "${problems[@]}"
  exit 1
fi

echo "The zip works in a fresh prefix: $(cat out.txt | tr '\n' ' ')"
echo "README.txt: ASCII, CRLF, headings underlined to fit, examples of:" $commands --version
rm -rf "$scratch"
