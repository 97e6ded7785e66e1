#!/usr/bin/env bash
# Renders docs/gif-mode.png: the real program in the GIF mode on an X server of its own, a
# small screen with a row of turning hourglasses (written by tools/make_gif), a 30-second
# stage cut into intervals of 5 seconds, one picture gone, and the hint under the mouse.
#   render-gif-mode.sh [OUT.png]   (the build in build/ is used as it is, when there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/gif-mode.png}
[ -x "$root/build/src/app/pendra" ] && [ -x "$root/build/tools/screen_shot" ] &&
    [ -x "$root/build/tools/make_gif" ] || bash "$root/scripts/build.sh" >/dev/null

. "$root/scripts/private-x.sh" 400x200

"$root/build/tools/make_gif" "$work/hourglass.gif" hourglass 48
# Six pictures of 5 s; F9 starts the run, and at 5 s the sixth goes.
printf '%s\r\n' '[SYSTEM]' 'StartMode=3' 'left3=40' 'top3=30' 'standard=标准时间：' \
    'Alarm=报警时间：' 'elapse=已用：' 'Remain=剩余：' '[Gif]' 'gifFile=hourglass.gif' \
    'Interval=5' '[Hotkey]' 'start=F9' 'Pri=' 'Next=' \
    '[Group]' 'Name1=答辩' 'Time1=00:30' 'Alarm1=00:25' >"$work/js.ini"
(cd "$work" && exec "$root/build/src/app/pendra") >"$work/pendra.log" 2>&1 &
pids+=($!)
sleep 2.5 # the hotkeys are registered a second after start-up
xdotool key F9
sleep 5.5 # past the first interval
xdotool mousemove 100 60
sleep 2 # the hint comes up under the resting mouse
"$root/build/tools/screen_shot" "$out"
echo "wrote $out"
