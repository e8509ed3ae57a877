#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds, then either starts the editor or
# runs every test headless.
#   ./build.sh run [IMAGE]   start the editor (on a synthetic sample image if none is given)
#   ./build.sh test          run every test
#   ./build.sh sanitize      run every test built with AddressSanitizer + UBSan (and LeakSanitizer)
#   ./build.sh fuzz [SECS]   run every libFuzzer target for SECS seconds each (default 60), from
#                            the corpus kept in tests/fuzz/corpus/; findings go to
#                            $OXWING_FUZZ_FINDINGS (default /tmp/oxwing-fuzz-findings)
#   ./build.sh format        check that every source is as .clang-format formats it
#   ./build.sh bench         run the benchmark of every user action (release build, -O2)
#   ./build.sh deb           make build/oxwing_VERSION_ARCH.deb, a Debian package of the program,
#                            the command-line tool, the menu entry and the icons
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}

packages=(cmake make g++ qt6-base-dev libgtest-dev)
case "$mode" in
  sanitize|fuzz) packages+=(clang libclang-rt-14-dev) ;;
  format) packages=(clang-format-14 git) ;;
  # dpkg-shlibdeps (in dpkg-dev) names the libraries the package needs; CPack finds the
  # programs with file.
  deb) packages+=(dpkg-dev file) ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq "${missing[@]}" || { $sudo apt-get update -qq && $sudo apt-get install -y -qq "${missing[@]}"; }
fi

jobs=$(nproc)
build() { # folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  run)
    build build
    image=${2:-}
    if [ -z "$image" ]; then
      mkdir -p sample
      image=sample/sample.smc
      [ -f "$image" ] || build/tools/oxwing-makesample "$image"
    fi
    exec build/shell/oxwing "$image"
    ;;
  test)
    build build
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
    ;;
  sanitize)
    build build-sanitize -DOXWING_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
    # LeakSanitizer is on: a leak fails the test that made it. What the system's libraries
    # keep for the life of the process (fontconfig's caches, Qt's plugins) is named in the
    # suppressions file, each with the reason.
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
      ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
    ;;
  fuzz)
    # Only the fuzz targets (and the libraries they link): the tests run in the other builds.
    cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOXWING_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    targets=()
    for source in tests/fuzz/fuzz_*.cpp; do targets+=(--target "$(basename "$source" .cpp)"); done
    cmake --build build-fuzz -j "$jobs" "${targets[@]}"
    seconds=${2:-60}
    status=0
    for target in build-fuzz/tests/fuzz/fuzz_*; do
      [ -f "$target" ] && [ -x "$target" ] || continue # not the build's own folders beside them
      name=$(basename "$target")
      # New inputs go to the build's own corpus; the project's (every input that once found
      # something, and a spread of the formats) is read as well, so what was found stays found.
      mkdir -p "build-fuzz/corpus/$name"
      echo "== $name, $seconds s"
      # Findings (crashes, timeouts, slow inputs) go outside the checkout, never beside the
      # sources where they could be committed by mistake.
      findings=${OXWING_FUZZ_FINDINGS:-${TMPDIR:-/tmp}/oxwing-fuzz-findings}
      mkdir -p "$findings"
      if ! LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
          "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/$name-" \
          "build-fuzz/corpus/$name" "tests/fuzz/corpus/$name" >"build-fuzz/$name.log" 2>&1; then
        echo "FINDING: see build-fuzz/$name.log and $findings"
        status=1
      fi
      grep -E '^(stat::number_of_executed_units|Done)' "build-fuzz/$name.log" || true
    done
    exit $status
    ;;
  format)
    # Every C++ source the repository holds, as .clang-format formats it.
    status=0
    while IFS= read -r file; do
      if ! clang-format-14 --dry-run -Werror "$file" >/dev/null 2>&1; then
        echo "not as .clang-format formats it: $file (clang-format-14 -i $file)"
        status=1
      fi
    done < <(git ls-files '*.cpp' '*.h')
    exit $status
    ;;
  bench)
    # The build type is RelWithDebInfo: -O2, with symbols for a profiler. Only the
    # benchmark is built; any further arguments go to it (Qt Test options, test names).
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$jobs" --target bench_oxwing
    # The benchmark opens images through the desktop: its recent list and folders go to a
    # settings folder of its own, not the user's.
    settings=$(mktemp -d)
    trap 'rm -rf "$settings"' EXIT
    XDG_CONFIG_HOME=$settings QT_QPA_PLATFORM=offscreen build/bench/bench_oxwing "${@:2}"
    ;;
  deb)
    build build
    # Into the build folder, from the files `cmake --install` puts in place.
    (cd build && cpack -G DEB >/dev/null)
    deb=$(ls -t build/oxwing_*.deb | head -n 1)
    dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Architecture|Depends):'
    echo "$deb: install it with: sudo apt install ./$deb"
    ;;
  *)
    echo "usage: $0 run [IMAGE] | test | sanitize | fuzz [SECONDS] | format | bench | deb" >&2
    exit 2
    ;;
esac
