#!/usr/bin/env bash
# Renders docs/progress-mode.png: the real program in the progress-bar mode on an X server
# of its own, a small screen with the bars docked along its bottom edge, the plan row on,
# a stage running and its hint open under the mouse.
#   render-progress-mode.sh [OUT.png]   (the build in build/ is used as it is, when there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/progress-mode.png}
[ -x "$root/build/src/app/pendra" ] && [ -x "$root/build/tools/screen_shot" ] ||
    bash "$root/scripts/build.sh" >/dev/null

. "$root/scripts/private-x.sh" 960x240

# Four stages in the plan row; the first, 20 s, runs with F9.
printf '%s\r\n' '[SYSTEM]' 'StartMode=1' 'Total=1' \
    '[Progress]' 'Align=1' 'Height=22' 'Grident_Style=3' \
    'Total_Color=12615680' \
    '[Hotkey]' 'start=F9' 'Pri=' 'Next=' \
    '[Group]' 'Name1=开场' 'Time1=00:20' 'Alarm1=00:15' 'Color1=15780518' \
    'Name2=主题演讲' 'Time2=01:00' 'Alarm2=00:50' 'Color2=14745599' \
    'Name3=提问' 'Time3=00:40' 'Alarm3=00:30' 'Color3=15794160' \
    'Name4=总结' 'Time4=00:20' 'Alarm4=00:15' 'Color4=14544639' >"$work/js.ini"
(cd "$work" && exec "$root/build/src/app/pendra") >"$work/pendra.log" 2>&1 &
pids+=($!)
sleep 2.5 # the hotkeys are registered a second after start-up
xdotool key F9
sleep 8.3 # 8 of the 20 seconds: 40 %
xdotool mousemove 250 205 # on the plan row, which shows the window's hint
sleep 1.5 # the hint opens under the resting mouse
"$root/build/tools/screen_shot" "$out"
echo "wrote $out"
