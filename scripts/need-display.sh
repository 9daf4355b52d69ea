# Sourced by the scripts that open Echowell's window on the user's desktop:
# without a display they say so, before anything is installed or built.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
Echowell shows a window, and this session has no display (neither DISPLAY
nor WAYLAND_DISPLAY is set). Run this from a terminal on your desktop, or
over ssh -X; nothing has been installed or built.
TEXT
  exit 1
fi
