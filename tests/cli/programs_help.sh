# Every program prints its help and its version and exits 0, with no display needed
# (the desktop program is tried when the build has it).
source "$(dirname "$0")/lib.sh"
BUILD=${3:?build folder}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
progs=("$CLI" "$DRIVE")
[ -x "$BUILD/src/qt/jovaro" ] && progs+=("$BUILD/src/qt/jovaro")
for p in "${progs[@]}"; do
  for opt in --help --version; do
    rc=0
    "$p" "$opt" >"$T/.out" 2>"$T/.err" </dev/null || rc=$?
    name=$(basename "$p")
    [ "$rc" -eq 0 ] || echo "$name $opt: exit $rc" >>"$T/actual"
    [ -s "$T/.err" ] && echo "$name $opt wrote to standard error: $(head -1 "$T/.err")" >>"$T/actual"
    case $opt in
      --help) grep -q "^usage: $name\|^Usage: $name" "$T/.out" || echo "$name --help: no usage line" >>"$T/actual" ;;
      --version) grep -qx "$name 1\.[0-9.]*" "$T/.out" || echo "$name --version: $(head -1 "$T/.out")" >>"$T/actual" ;;
    esac
  done
done
expect </dev/null
