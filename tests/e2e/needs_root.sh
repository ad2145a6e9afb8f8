#!/usr/bin/env bash
# Runs a test that prints through the private CUPS scheduler, which only
# root can start; as another user, reports the test skipped (exit 77).
# Usage: needs_root.sh TEST [ARGS...]
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root (private CUPS scheduler: cups-pdf, bind mount)"
    exit 77
fi
exec "$@"
