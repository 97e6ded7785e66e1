#!/usr/bin/env bash
# Renders docs/prompt-mode.png: the real program in the prompt-window mode on an X server of
# its own, a small screen with the two-line window at its saved place, a 5-minute stage
# running past its alarm time, so that the window shows its alarm colour.
#   render-prompt-mode.sh [OUT.png]   (the build in build/ is used as it is, when there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/prompt-mode.png}
[ -x "$root/build/src/app/pendra" ] && [ -x "$root/build/tools/screen_shot" ] ||
    bash "$root/scripts/build.sh" >/dev/null

. "$root/scripts/private-x.sh" 400x160

# The window stays up (DisplaySec=0) so that it is there when the picture is taken; the
# alarm after 5 s turns it to the alarm colour, the default yellow. F9 starts the run.
printf '%s\r\n' '[SYSTEM]' 'StartMode=2' 'left2=70' 'top2=40' 'elapse=已用：' 'Remain=剩余：' \
    '[Message]' 'Fontsize=26' 'FontStyle=[fsBold]' 'DisplaySec=0' \
    '[Hotkey]' 'start=F9' 'Pri=' 'Next=' \
    '[Group]' 'Name1=主题演讲' 'Time1=05:00' 'Alarm1=00:05' >"$work/js.ini"
(cd "$work" && exec "$root/build/src/app/pendra") >"$work/pendra.log" 2>&1 &
pids+=($!)
sleep 2.5 # the hotkeys are registered a second after start-up
xdotool key F9
sleep 7.5 # past the alarm at 5 s
"$root/build/tools/screen_shot" "$out"
echo "wrote $out"
