# Shared by scripts/run and scripts/test.
set -euo pipefail
ORVEX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ORVEX_ROOT

orvex_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}

# Installs whatever of scripts/packages.txt is missing; prints what it installs.
orvex_install_deps() {
  local missing=() pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$ORVEX_ROOT/scripts/packages.txt"
  if [[ ${#missing[@]} -eq 0 ]]; then
    echo "orvex: all packages present"
    return 0
  fi
  echo "orvex: installing ${missing[*]}"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# orvex_build DIR [cmake options...] [-- targets...]
orvex_build() {
  local dir="$1"; shift
  local opts=() targets=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do opts+=("$1"); shift; done
  [[ "${1:-}" == "--" ]] && { shift; targets=("$@"); }
  cmake -S "$ORVEX_ROOT" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
  if [[ ${#targets[@]} -gt 0 ]]; then
    cmake --build "$dir" -j "$(orvex_jobs)" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$(orvex_jobs)"
  fi
}
