# Sourced by the build scripts of tools/deb-src-build.sh once they have set src, work, install
# and toolchain from their arguments. deb_src_cmake NAME [cmake option...] configures, builds
# and installs the CMake project SRC/NAME into INSTALL as a Release build; its output
# goes to WORK/NAME.log, whose end is shown when it fails.
deb_src_cmake() {
  local name=$1 log=$work/$1.log
  shift
  {
    cmake -S "$src/$name" -B "$work/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" -DCMAKE_PREFIX_PATH="$install" "$@" &&
      cmake --build "$work/$name" -j "${FCTL_JOBS:-4}" &&
      cmake --install "$work/$name"
  } >"$log" 2>&1 || {
    tail -n 40 "$log"
    echo "$(basename "$0"): $name failed"
    return 1
  }
}
