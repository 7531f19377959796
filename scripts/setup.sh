#!/usr/bin/env bash
# Installs the Debian 12 packages Vellamor needs to build, test and run, skipping
# whatever is already there. Safe to run repeatedly: with nothing missing it only queries
# dpkg. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git python3 clang-format
  # core libraries
  libsimdjson-dev libicu-dev libfmt-dev libssl-dev libcurl4-openssl-dev
  libsecret-1-dev libsystemd-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # fuzzing: clang with its libFuzzer and sanitizer runtimes (only recommended by clang)
  clang libclang-rt-14-dev
  # a private Secret Service for the keychain's test (dbus-run-session is in dbus-daemon)
  gnome-keyring dbus-daemon
  # a frozen clock for the golden transcripts of the program's modes
  faketime
  # the check of the installed desktop entry
  desktop-file-utils
  # locale sources, from which the tests make a decimal-comma locale of their own
  locales
  # the window: Qt Quick with its QML modules (tests run them on the offscreen platform)
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-shadertools-dev qt6-qpa-plugins libgl-dev libfontconfig-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-shapes qml6-module-qtquick-templates qml6-module-qtquick-window
  qml6-module-qttest
  # the platform theme through which a desktop session's portal shows its own file chooser
  # (Qt Widgets' chooser serves elsewhere)
  qt6-xdgdesktopportal-platformtheme
  # Plaid Link and the Coinbase sign-in in a private web view that talks to the app over a
  # web channel
  qt6-webengine-dev qt6-webchannel-dev qml6-module-qtwebengine qml6-module-qtwebchannel
  # pictures through the real scene graph (Mesa's software OpenGL on a virtual X server) and
  # the end-to-end checks of the window (xwininfo and xprop find it, xdotool drives it); the
  # window bench watches X itself
  xvfb xauth x11-utils xdotool libgl1-mesa-dri libxcb1-dev
  # type faces: text (Inter), figures (JetBrains Mono, Lato, Linux Libertine), emoji,
  # symbols (Material Icons) and a fallback
  fonts-inter fonts-jetbrains-mono fonts-lato fonts-linuxlibertine fonts-noto-color-emoji
  fonts-material-design-icons-iconfont fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

# The MCP client test runs the official MCP SDK on Node. A node and npm already on the
# machine (from any source, possibly newer) are kept; only without them come Debian's.
if ! { command -v node && command -v npm; } >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
  sudo=(sudo)
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
