# Sourced by the scripts that render the documentation's pictures:
#   . "$root/scripts/private-x.sh" WIDTHxHEIGHT
# Makes the scratch folder $work, starts an X server of that size of its own and points
# DISPLAY, Qt and the session bus at it. Add the PID of every program started afterwards to
# pids; at exit they are ended, the last started first, then the X server, and $work goes.
work=$(mktemp -d)
pids=()
private_x_cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap private_x_cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$work/run"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
