# Sourced: whether this machine can cross-build and test the Windows host. Without CI a missing
# piece skips the Windows build and its tests with a note; with CI=true it fails the run.
windows_toolchain_present() {
  command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v x86_64-w64-mingw32-windres >/dev/null &&
    command -v icotool >/dev/null && command -v dotnet >/dev/null
}

windows_toolchain_missing() {
  local what="$1"
  if [ "${CI:-}" = "true" ]; then
    echo "$what: the mingw-w64 cross toolchain, icoutils or the .NET SDK (for NuGet) is missing" >&2
    exit 1
  fi
  echo "$what: skipped, the mingw-w64 cross toolchain, icoutils or the .NET SDK is missing" >&2
}
