#!/usr/bin/env bash
# One step of the installed-tree check (tests/install/CMakeLists.txt sets the environment):
#   stage BUILD_DIR       install BUILD_DIR into $STAGE as DESTDIR, afresh
#   layout                exactly the expected files, the SONAME links, square PNGs of each size
#   validators            desktop-file-validate and appstreamcli validate
#   cmake_consumer        an outside CMake project finds, links and runs Reelbase
#   pkgconfig_consumer    the same through reelbase.pc
#   program               the installed reelyard's --version, --help and a usage error
set -euo pipefail
step=$1
root=$STAGE$PREFIX
work=$STAGE.work/$step
fail() { echo "FAIL: $*" >&2; exit 1; }

case $step in
stage)
  rm -rf "$STAGE" "$STAGE.work"
  DESTDIR=$STAGE "$CMAKE" --install "$2" >/dev/null
  ;;

layout)
  so=libreelbase.so
  major=${VERSION%%.*}
  expected=(
    "$BINDIR/reelyard"
    "$LIBDIR/$so.$VERSION" "$LIBDIR/$so.$major" "$LIBDIR/$so"
    "$LIBDIR/pkgconfig/reelbase.pc"
    "$CMAKE_DIR/ReelbaseConfig.cmake" "$CMAKE_DIR/ReelbaseConfigVersion.cmake"
    "$DATADIR/applications/$APP_ID.desktop"
    "$DATADIR/metainfo/$APP_ID.metainfo.xml"
    "$DATADIR/icons/hicolor/scalable/apps/$APP_ID.svg"
  )
  for size in $ICON_SIZES; do
    expected+=("$DATADIR/icons/hicolor/${size}x$size/apps/$APP_ID.png")
  done
  for header in "$(dirname "$0")"/../../reelbase/include/reelbase/*.h; do
    expected+=("$INCLUDEDIR/reelbase/$(basename "$header")")
  done
  # The export's per-configuration file is named by the build type.
  actual=$(cd "$STAGE" && find . \( -type f -o -type l \) ! -name 'ReelbaseTargets*.cmake' |
    sed 's|^\.||' | sort)
  wanted=$(printf '%s\n' "${expected[@]}" | sort)
  [[ $actual == "$wanted" ]] || {
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
    fail "installed files differ from the expected ones (< missing, > unexpected)"
  }
  [[ -f $STAGE$CMAKE_DIR/ReelbaseTargets.cmake ]] || fail "no ReelbaseTargets.cmake"
  [[ $(readlink "$STAGE$LIBDIR/$so") == "$so.$major" ]] || fail "$so does not link to $so.$major"
  [[ $(readlink "$STAGE$LIBDIR/$so.$major") == "$so.$VERSION" ]] ||
    fail "$so.$major does not link to $so.$VERSION"
  readelf -d "$STAGE$LIBDIR/$so.$VERSION" | grep -q "SONAME.*\[$so\.$major\]" ||
    fail "libreelbase's SONAME is not $so.$major"
  for size in $ICON_SIZES; do
    png=$STAGE$DATADIR/icons/hicolor/${size}x$size/apps/$APP_ID.png
    # PNG signature, then the IHDR's width and height (big-endian) at bytes 16 to 23.
    [[ $(od -An -tx1 -N8 "$png" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$png is no PNG"
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
    width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
    height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
    [[ $width == "$size" && $height == "$size" ]] || fail "$png is ${width}x$height"
  done
  ;;

validators)
  desktop-file-validate "$STAGE$DATADIR/applications/$APP_ID.desktop"
  grep -qx "Icon=$APP_ID" "$STAGE$DATADIR/applications/$APP_ID.desktop" ||
    fail "the desktop entry does not name the icon $APP_ID"
  grep -qx "Categories=AudioVideo;Video;" "$STAGE$DATADIR/applications/$APP_ID.desktop" ||
    fail "the desktop entry's categories are not AudioVideo;Video;"
  # --no-net: the screenshot's address is not fetched.
  appstreamcli validate --no-net --explain "$STAGE$DATADIR/metainfo/$APP_ID.metainfo.xml"
  ;;

cmake_consumer)
  rm -rf "$work"
  "$CMAKE" -S "$CONSUMER" -B "$work" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_PREFIX_PATH="$root" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  "$CMAKE" --build "$work" >/dev/null
  output=$(LD_LIBRARY_PATH=$STAGE$LIBDIR "$work/consumer" "$RUN_MANIFEST")
  echo "$output"
  [[ $output == $'The Lighthouse Keeper\'s Daughter: 6 shots\nmissing manifest caught' ]] ||
    fail "the CMake-built consumer printed something else"
  ;;

pkgconfig_consumer)
  rm -rf "$work" && mkdir -p "$work"
  export PKG_CONFIG_PATH=$STAGE$LIBDIR/pkgconfig
  [[ $(pkg-config --modversion reelbase) == "$VERSION" ]] || fail "reelbase.pc's version"
  read -ra flags < <(pkg-config --define-variable=prefix="$root" --cflags --libs reelbase)
  "$CXX" "$CONSUMER/main.cpp" "${flags[@]}" -o "$work/consumer"
  output=$(LD_LIBRARY_PATH=$STAGE$LIBDIR "$work/consumer" "$RUN_MANIFEST")
  echo "$output"
  [[ $output == $'The Lighthouse Keeper\'s Daughter: 6 shots\nmissing manifest caught' ]] ||
    fail "the pkg-config-built consumer printed something else"
  ;;

program)
  # No display: these are answered before Qt starts.
  run() { env -u DISPLAY -u WAYLAND_DISPLAY LD_LIBRARY_PATH="$STAGE$LIBDIR" "$STAGE$BINDIR/reelyard" "$@"; }
  [[ $(run --version) == "Reelyard $VERSION" ]] || fail "--version"
  help=$(run --help) || fail "--help exited $?"
  for text in "--run-manifest <path>" VORN_ZUZA_RUN_MANIFEST VORNLINE_EXECUTABLE XDG_CONFIG_HOME; do
    [[ $help == *"$text"* ]] || fail "--help does not mention $text"
  done
  status=0
  error=$(run --no-such-option 2>&1 >/dev/null) || status=$?
  [[ $status == 2 && $error == *"Unknown option 'no-such-option'"* ]] ||
    fail "an unknown option gave status $status and: $error"
  ;;

*)
  fail "unknown step $step"
  ;;
esac
