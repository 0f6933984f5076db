#!/usr/bin/env bash
# The installed game: `cmake --install` into a scratch prefix, the installed program run headless from another
# folder (and again after the whole prefix moved) to the main menu, the menu entry and the metadata through
# Debian's validators, every icon size present, and the Debian package built and holding the same files.
# Usage: test-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
id=org.brinmoor.puzzles

cmake --install "$build" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
for f in bin/brinmoor share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/brinmoor/fonts; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
for size in 16 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$icon" ] || { echo "no $size px icon"; exit 1; }
  file "$icon" | grep -q "$size x $size" || { echo "the $size px icon is $(file -b "$icon")"; exit 1; }
done

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >"$work/as.txt" ||
  { cat "$work/as.txt"; exit 1; }

# From another folder, with no hint where the resources are; then from a moved prefix.
run_to_menu() {
  (cd "$work" && "$1" --headless --events --data-dir "$work/data" --exit-after-event "scene name=MainMenu") >"$work/out.txt" 2>&1 ||
    { cat "$work/out.txt"; echo "the installed program did not reach the main menu"; exit 1; }
  grep -q "scene name=MainMenu" "$work/out.txt"
  if grep -q "cannot" "$work/out.txt"; then cat "$work/out.txt"; exit 1; fi
}
run_to_menu "$prefix/bin/brinmoor"
mv "$prefix" "$work/moved"
run_to_menu "$work/moved/bin/brinmoor"

# The Debian package.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.txt" 2>&1) || { cat "$work/cpack.txt"; exit 1; }
deb=$(ls "$work"/package/*.deb)
dpkg-deb --contents "$deb" >"$work/contents.txt"
for f in ./usr/bin/brinmoor ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/$id.png ./usr/share/brinmoor/; do
  grep -q " $f\$" "$work/contents.txt" || grep -q " $f " "$work/contents.txt" || { echo "not in the package: $f"; exit 1; }
done
dpkg-deb --field "$deb" Depends | grep -q libsdl2 || { echo "the package does not depend on SDL2"; exit 1; }
echo "installed and packaged"
