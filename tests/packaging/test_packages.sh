#!/usr/bin/env bash
# Makes the three Debian packages from the build, installs them into a scratch root, and runs them there
# as an administrator would after `apt install`: est03 --help and --version, make-db, a report whose PDF
# text equals the build's own est03's, the manual page, the completion of the breaks, and the sample host
# loading the plug-in from where the package put it.
#   test_packages.sh BUILD_DIR SCRATCH
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/debs"
fail() { echo "FAIL: $*" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

cpack --config "$build/CPackConfig.cmake" -B "$scratch/debs" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
debs=("$scratch"/debs/*.deb)
[ ${#debs[@]} -eq 3 ] || fail "expected three packages, got: ${debs[*]}"
for p in est03 est03-tools karvo-host-sample; do
  ls "$scratch"/debs/${p}_*.deb >/dev/null 2>&1 || fail "no package $p"
done

# Dependencies come from the binaries: the tools need Qt and libpq, the host the plug-in and the tools.
tools_deps=$(dpkg-deb -f "$scratch"/debs/est03-tools_*.deb Depends)
[[ $tools_deps == *libqt6widgets6* && $tools_deps == *libpq5* ]] || fail "est03-tools Depends: $tools_deps"
host_deps=$(dpkg-deb -f "$scratch"/debs/karvo-host-sample_*.deb Depends)
[[ $host_deps == *"est03 (= "* && $host_deps == *est03-tools* ]] || fail "karvo-host-sample Depends: $host_deps"

# Installed with dpkg into an empty root where we may (root), else unpacked.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
if [ "$(id -u)" -eq 0 ]; then
  dpkg --root="$root" --force-depends --force-script-chrootless -i "${debs[@]}" >"$scratch/dpkg.log" 2>&1 ||
    { cat "$scratch/dpkg.log"; fail "dpkg -i"; }
  installed=$(dpkg --root="$root" -s est03 est03-tools karvo-host-sample | grep -c '^Status: install ok installed')
  [ "$installed" -eq 3 ] || fail "dpkg lists $installed of the three packages as installed"
else
  for d in "${debs[@]}"; do dpkg-deb -x "$d" "$root"; done
fi
lib=$(find "$root/usr/lib" -name libest03.so)
[ -n "$lib" ] || fail "no libest03.so in the packages"
est03="$root/usr/bin/est03"

# (Whole outputs are read before they are searched: grep -q would close the pipe early.)
help=$("$est03" --help) && [[ $help == *make-db* && $help == *--tipo-relatorio* ]] || fail "est03 --help"
[[ $("$est03" --version) =~ ^est03\ \(EST03\)\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "est03 --version"
[[ $("$est03" report --help) == *"14  por Camara e Endereço"* ]] || fail "est03 report --help lists no breaks"

work="$scratch/work"
mkdir -p "$work"
"$est03" make-db "$work/plant.db" --boxes 400 --today 2026-11-20 >"$work/make-db.log" 2>&1 ||
  { cat "$work/make-db.log"; fail "installed make-db"; }
args=(report --db "$work/plant.db" --codigo-almoxarifado 0 --quebra 5 --tipo-relatorio 0)
"$est03" "${args[@]}" --pdf "$work/installed.pdf" || fail "installed report"
"$build/tools/est03" "${args[@]}" --pdf "$work/built.pdf" || fail "build's report"
# The header prints the moment of the run: leave times of day out of the comparison.
text() { pdftotext -layout "$1" - | sed -E 's/[0-9]{2}:[0-9]{2}(:[0-9]{2})?//g'; }
diff <(text "$work/built.pdf") <(text "$work/installed.pdf") >"$work/pdf.diff" ||
  { head -20 "$work/pdf.diff"; fail "the installed report's PDF text differs from the build's"; }
[[ $(pdfinfo "$work/installed.pdf") =~ Creator:\ *EST03\ [0-9]+\.[0-9]+\.[0-9]+ ]] || fail "PDF Creator is not 'EST03 x.y.z'"

# The manual page shows both commands; the completion offers the breaks with their names.
man -l "$root/usr/share/man/man1/est03.1.gz" 2>/dev/null | col -b >"$work/man.txt" ||
  zcat "$root/usr/share/man/man1/est03.1.gz" >"$work/man.txt"
grep -q "make-db" "$work/man.txt" && grep -q "tipo-relatorio" "$work/man.txt" && grep -q "Camara e Endereço" "$work/man.txt" ||
  fail "man page"
completion="$root/usr/share/bash-completion/completions/est03"
[ -f "$completion" ] || fail "no bash completion"
if [ -f /usr/share/bash-completion/bash_completion ]; then
  offered=$(PATH="$root/usr/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_WORDS=(est03 report --quebra 1); COMP_CWORD=3; COMP_LINE="est03 report --quebra 1"
    COMP_POINT=${#COMP_LINE}; _est03; printf "%s\n" "${COMPREPLY[@]}"
    COMP_WORDS=(est03 report --quebra 14); COMP_CWORD=3; COMP_LINE="est03 report --quebra 14"
    COMP_POINT=${#COMP_LINE}; _est03; printf "%s\n" "${COMPREPLY[@]}"
    COMP_WORDS=(est03 report --agr); COMP_CWORD=2; COMP_LINE="est03 report --agr"
    COMP_POINT=${#COMP_LINE}; _est03; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion")
  grep -qx "10  por Tipo Conversão" <<<"$offered" || fail "completion of --quebra 1: $offered"
  grep -qx "14" <<<"$offered" || fail "completion of --quebra 14: $offered"
  grep -qx -- "--agrupar-enderecadas" <<<"$offered" || fail "completion of --agr: $offered"
fi

# The sample host finds the plug-in where the package put it (nothing lies beside its binary).
[ ! -e "$root/usr/bin/libest03.so" ] || fail "the plug-in lies beside the host"
smoke=$(HOME="$work/home" "$root/usr/bin/karvo-host" --db "$work/plant.db" --smoke 2>&1) ||
  fail "karvo-host --smoke: $smoke"
grep -q "closed: EST03" <<<"$smoke" || fail "karvo-host did not open the report: $smoke"
# The sample database script makes the database the host opens by default.
HOME="$work/home" XDG_DATA_HOME="$work/home/data" PATH="$root/usr/bin:$PATH" \
  "$root/usr/bin/karvo-make-sample-db" --boxes 200 >/dev/null 2>&1 || fail "karvo-make-sample-db"
[ -s "$work/home/data/karvo-host/karvo-host.db" ] || fail "karvo-make-sample-db wrote no database"
echo "packages: ${debs[*]##*/} install and run"
