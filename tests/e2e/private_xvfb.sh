# private_xvfb.sh: sourced by scripts that run the game on an X server of their own.
#
#   source tests/e2e/private_xvfb.sh
#   start_private_xvfb FOLDER || ...    # sets $xvfb_pid and $display
#
# Starts Xvfb (1280 x 1024, no TCP) on a display number it picks itself and waits until the
# server takes clients. Its log goes to FOLDER/xvfb.log; when it does not come up, the log is
# printed and the function returns 1. Stopping the server ($xvfb_pid) is the caller's.
start_private_xvfb() {
  local folder=$1
  # Xvfb writes the display number to fd 3 once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$folder/xvfb.log"; return 1; }
    sleep 0.1
  done
  [ -s "$folder/display" ] || { cat "$folder/xvfb.log"; return 1; }
  display=":$(tr -d '[:space:]' <"$folder/display")"
}
