# Shared by the project's scripts: installs the Debian packages given when any
# of them is missing. Sourced, not run.

paquets_manquants() {
  local manquants=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      manquants+=("$p")
    fi
  done
  echo "${manquants[@]:-}"
}

assurer_paquets() {
  local manquants
  manquants=$(paquets_manquants "$@")
  [ -z "$manquants" ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: $manquants" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $manquants
}

# libx11-dev, libxext-dev: the editor's window on Linux (the plug-in and the
# host are built with them, whether or not a display is there).
PAQUETS_LINUX="cmake make g++ pkg-config libgtest-dev libgmock-dev googletest libsndfile1-dev libpng-dev zlib1g-dev file libfreetype-dev fonts-liberation2 libx11-dev libxext-dev"
# The skin generator (tools/GenerateurSkin.cpp) draws with cairo and pango in
# Liberation Sans; its test regenerates the committed pictures.
PAQUETS_SKIN="libcairo2-dev libpango1.0-dev fonts-liberation2"
