# Sourced by scripts that need an X server of their own (the end-to-end suite, the start-up
# benchmark, the screenshots). start_private_xvfb FIRST_DISPLAY WIDTH HEIGHT LOG starts Xvfb on the
# first free display from FIRST_DISPLAY on, exports DISPLAY, and sets private_xvfb_pid.
#
# -br: a black root, so an unpainted window reads as one flat colour; -noreset: a server that
# resets whenever its last client leaves would refuse the next program meanwhile.

private_xvfb_pid=""

start_private_xvfb() {
    local first=$1 width=$2 height=$3 log=$4 n i
    for ((n = first; n < first + 40; n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 "${width}x${height}x24" -br -noreset -nolisten tcp >"$log" 2>&1 &
        private_xvfb_pid=$!
        for ((i = 0; i < 100; i++)); do
            kill -0 "$private_xvfb_pid" 2>/dev/null || break # lost the race for :n
            # The display is ours only when its lock names our server (another may have won :n).
            if [[ "$({ tr -d ' ' <"/tmp/.X$n-lock"; } 2>/dev/null)" == "$private_xvfb_pid" ]] \
                && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$private_xvfb_pid" 2>/dev/null
        wait "$private_xvfb_pid" 2>/dev/null
        private_xvfb_pid=""
    done
    echo "could not start Xvfb" >&2
    return 1
}

stop_private_xvfb() {
    [[ -n "$private_xvfb_pid" ]] || return 0
    kill "$private_xvfb_pid" 2>/dev/null
    wait "$private_xvfb_pid" 2>/dev/null
    private_xvfb_pid=""
}
