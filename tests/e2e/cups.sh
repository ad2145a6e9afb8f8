#!/usr/bin/env bash
# A private CUPS scheduler with a cups-pdf queue "vorlex-pdf" as its default
# printer, for the end-to-end tests. The system's CUPS configuration is left
# untouched: the scheduler has its own server root, listens only on its own
# socket, and sees a private cups-pdf.conf (cups-pdf reads no other file)
# bind-mounted over the system's one in a mount namespace of its own.
#
# The scheduler lives in a new folder under /tmp that user lp, as whom the
# filters run, can reach wherever the caller's files are (a clone in a 0700
# home folder); cups_stop removes it.
#
# Sourced:  cups_start          sets CUPS_DIR, CUPS_SERVER, CUPS_PDF_OUT
#           cups_wait_pdf [TIMEOUT_S]   prints the path of the finished PDF
#           cups_stop [DIR]
# Run:      cups.sh start STATE   writes the variables to the file STATE as
#           shell assignments (as another user than root, exits 77: skipped)
#           cups.sh run STATE COMMAND...   runs COMMAND with those variables
#           (as another user than root, exits 77)
#           cups.sh stop STATE    stops that scheduler, removes its folder
#           and STATE
# Needs root (the cups-pdf backend runs as root, and the bind mount).

CUPS_QUEUE=vorlex-pdf

cups__ppd() {
    local ppd
    ppd=$(dpkg -L printer-driver-cups-pdf 2>/dev/null | grep '/CUPS-PDF_opt\.ppd$' | head -n1)
    [ -n "$ppd" ] || ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    echo "$ppd"
}

cups__write_config() {
    local dir=$1
    mkdir -p "$dir"/etc/ppd "$dir"/etc/ssl "$dir"/spool/tmp "$dir"/cache "$dir"/state \
        "$dir"/log "$dir"/out "$dir"/pdfspool
    cat >"$dir/etc/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel warn
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
DefaultEncryption Never
MaxLogSize 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    AuthType None
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
    cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
FileDevice No
Sandboxing Relaxed
EOF
    cat >"$dir/cups-pdf.conf" <<EOF
Out $dir/out
AnonDirName $dir/out
Spool $dir/pdfspool
Log $dir/log
Grp root
UserUMask 0022
AnonUMask 0022
EOF
}

# Runs COMMAND until it succeeds, at most SECONDS seconds; false past them.
cups__poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# lpstat -r exits 0 either way, so its text decides.
cups__running() {
    lpstat -h "$CUPS_SERVER" -r 2>/dev/null | grep -q 'scheduler is running'
}

cups__gone() {
    ! kill -0 "$1" 2>/dev/null
}

cups__running_or_gone() {
    cups__running || cups__gone "$(cat "$CUPS_DIR/cupsd.pid" 2>/dev/null)"
}

# Waits until the scheduler answers on its socket.
cups__wait_running() {
    cups__poll 10 cups__running_or_gone && cups__running && return 0
    # The folder goes with cups_stop: its log now.
    echo "cups.sh: the private scheduler did not start:" >&2
    tail -n 20 "$CUPS_DIR/log/cupsd.out" "$CUPS_DIR/log/error_log" >&2 2>/dev/null || true
    return 1
}

cups_start() {
    local dir
    if [ "$(id -u)" -ne 0 ]; then
        echo "cups.sh: the private scheduler needs root (cups-pdf, bind mount)" >&2
        return 1
    fi
    dir=$(mktemp -d /tmp/vorlex-cups.XXXXXX) || return 1
    chmod 0755 "$dir"
    # The filters run as user lp; a job they cannot read never ends.
    if ! runuser -u lp -- test -x "$dir"; then
        echo "cups.sh: user lp cannot reach $dir" >&2
        rm -rf "$dir"
        return 1
    fi
    cups__write_config "$dir"
    export CUPS_DIR=$dir
    export CUPS_SERVER=$dir/cups.sock
    export CUPS_PDF_OUT=$dir/out
    # setsid: the scheduler outlives the caller's process group. The
    # namespace's shell records its PID, which cupsd keeps through exec.
    setsid unshare -m --propagation private sh -c '
        mount --bind "$1/cups-pdf.conf" /etc/cups/cups-pdf.conf || exit 1
        echo $$ >"$1/cupsd.pid"
        exec cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"
    ' cupsd-private "$dir" </dev/null >"$dir/log/cupsd.out" 2>&1 &
    cups__poll 5 test -s "$dir/cupsd.pid" || true
    cups__wait_running || return 1
    # lpadmin warns that printer drivers are deprecated: not our concern.
    lpadmin -h "$CUPS_SERVER" -p "$CUPS_QUEUE" -E -v cups-pdf:/ -P "$(cups__ppd)" 2>/dev/null ||
        return 1
    lpadmin -h "$CUPS_SERVER" -d "$CUPS_QUEUE" || return 1
}

# Prints the path of the newest PDF once its job is complete (cups-pdf
# writes the file before Ghostscript has finished with it).
cups__finished_pdf() {
    local pdf
    pdf=$(ls -t "$CUPS_PDF_OUT"/*.pdf 2>/dev/null | head -n1)
    [ -n "$pdf" ] && [ -z "$(lpstat -h "$CUPS_SERVER" -o "$CUPS_QUEUE" 2>/dev/null)" ] &&
        tail -c 64 "$pdf" | grep -q '%%EOF' && echo "$pdf"
}

cups_wait_pdf() {
    cups__poll "${1:-30}" cups__finished_pdf
}

# Stops the scheduler of DIR (by default CUPS_DIR) and removes the folder.
cups_stop() {
    local dir=${1:-${CUPS_DIR:-}} pid
    case $dir in
    /tmp/vorlex-cups.*) [ -d "$dir" ] || return 0 ;;
    *) return 0 ;;
    esac
    pid=$(cat "$dir/cupsd.pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid"
        cups__poll 10 cups__gone "$pid" || true
    fi
    rm -rf "$dir"
}

# The folder a state file of "cups.sh start" names.
cups__state_dir() {
    sed -n 's/^CUPS_DIR=//p' "$1" 2>/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case ${1:-} in
    start | run)
        if [ "$(id -u)" -ne 0 ]; then
            echo "SKIP: the private scheduler needs root (cups-pdf, bind mount)"
            exit 77
        fi
        ;;&
    start)
        state=${2:?cups.sh start STATE}
        # A run cut short left its scheduler behind.
        cups_stop "$(cups__state_dir "$state")"
        cups_start || { cups_stop; exit 1; }
        printf 'CUPS_DIR=%s\nCUPS_SERVER=%s\nCUPS_PDF_OUT=%s\n' \
            "$CUPS_DIR" "$CUPS_SERVER" "$CUPS_PDF_OUT" >"$state"
        cat "$state"
        ;;
    run)
        state=${2:?cups.sh run STATE COMMAND...}
        shift 2
        [ -s "$state" ] || { echo "cups.sh: no scheduler started ($state)" >&2; exit 1; }
        while IFS='=' read -r name value; do
            export "$name=$value"
        done <"$state"
        exec "$@"
        ;;
    stop)
        state=${2:?cups.sh stop STATE}
        cups_stop "$(cups__state_dir "$state")"
        rm -f "$state"
        ;;
    *)
        echo "usage: cups.sh start STATE | run STATE COMMAND... | stop STATE" >&2
        exit 2
        ;;
    esac
fi
