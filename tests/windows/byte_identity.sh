#!/usr/bin/env bash
# strutwise.exe under wine writes the same bytes and prints the same lines as
# the Linux strutwise: generate, resave and optimize (one run and until
# stable) of generated tracks, some with terrain, and of the sample tracks,
# and the pictures that render and optimize --picture draw of them.
# Usage: byte_identity.sh LINUX_STRUTWISE WINE_RUN STRUTWISE_EXE EXAMPLES_DIR SCRATCH_DIR
# Exits 77 (skipped) when there is no Linux build to compare with.
set -euo pipefail
linux=$1 wine_run=$2 windows=$3 examples=$4 scratch=$5
if [ ! -x "$linux" ]; then
  echo "No Linux strutwise at $linux to compare with: build the release preset first."
  exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch/linux" "$scratch/windows"
cd "$scratch"
export LC_ALL=C  # both group thousands with ","

generated=(
  "--seed 1 --columns 12"
  "--seed 2 --columns 40 --terrain"
  "--seed 3 --columns 25 --terrain-size 17x9"
  "--seed 99 --columns 90 --terrain-size 48x32"
)
examples_found=("$examples"/*.vktrack)

# One list of commands, run by both programs in their own folder: the Linux
# one directly, the Windows one as one batch file, so that wine starts once.
commands=()
i=0
for options in "${generated[@]}"; do
  i=$((i + 1))
  commands+=("generate -o gen$i $options")
done
inputs=()
for n in $(seq 1 $i); do inputs+=("gen$n.vktrack"); done
for example in "${examples_found[@]}"; do
  cp "$example" linux/ && cp "$example" windows/
  inputs+=("$(basename "$example")")
done
for input in "${inputs[@]}"; do
  stem=${input%.vktrack}
  commands+=("resave $input -o $stem-resaved")
  commands+=("optimize $input -o $stem-optimized")
  commands+=("optimize $input -o $stem-stable --until-stable --report --picture $stem-changes.svg")
  commands+=("render $input -o $stem-iso.svg --view iso")
done

batch=windows/run.bat
printf '@echo off\r\n' >"$batch"
n=0
for command in "${commands[@]}"; do
  n=$((n + 1))
  (cd linux && "$linux" $command >"out$n.txt" 2>&1) || { echo "Linux strutwise failed: $command"; exit 1; }
  printf '"%s" %s >out%d.txt 2>&1\r\nif errorlevel 1 exit /b 1\r\n' "$(basename "$windows")" "$command" "$n" >>"$batch"
done
cp "$windows" windows/
(cd windows && "$wine_run" cmd /c run.bat) || { echo "strutwise.exe failed; its output:"; cat windows/out*.txt; exit 1; }
rm windows/run.bat windows/"$(basename "$windows")"

# Same files, same names, same bytes; the output lines too.
if ! diff -r linux windows; then
  echo "strutwise.exe and the Linux strutwise differ (above)."
  exit 1
fi
tracks=$(ls linux/*.vktrack | wc -l)
echo "Identical: $tracks track files and the output of ${#commands[@]} commands."
rm -rf "$scratch"
