# configure_build SOURCE BUILD [CMAKE_ARGUMENT...]: configures the build folder BUILD from the
# sources in SOURCE, the one way the scripts do it; sourced by them, as packages.bash is.
#
# The build type and every project option are spelled out, at their documented defaults unless
# an argument gives them, so a folder left by an earlier run with other options cannot change
# what is built (an older source tree that lacks an option only warns of it, in the log). The
# compilers come from CC and CXX as usual. cmake's output goes to BUILD/configure.log; when
# configuring fails, its last lines are shown on standard error and the function returns 1.
pv_configure_defaults=(
  CMAKE_BUILD_TYPE=RelWithDebInfo
  PLANVIEW_TESTS=ON PLANVIEW_BENCH=OFF PLANVIEW_WINDOW=ON PLANVIEW_WERROR=OFF
  PLANVIEW_SANITIZE=OFF PLANVIEW_FUZZ=OFF PLANVIEW_REFERENCE_LINES=OFF PLANVIEW_KAT_ONLY=OFF
  PLANVIEW_WEB=OFF
)
configure_build() {
  local source=$1 build=$2 d name a options=()
  shift 2
  for d in "${pv_configure_defaults[@]}"; do
    name=${d%%=*}
    for a in "$@"; do
      case "$a" in -D"$name"=* | -D"$name":*) continue 2 ;; esac
    done
    options+=("-D$d")
  done
  mkdir -p "$build"
  if ! cmake -S "$source" -B "$build" "${options[@]}" "$@" >"$build/configure.log" 2>&1; then
    echo "configuring $build failed; the end of $build/configure.log:" >&2
    tail -n 40 "$build/configure.log" >&2
    return 1
  fi
}
