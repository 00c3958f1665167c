#!/usr/bin/env bash
# logged.sh LOG COMMAND...: runs COMMAND with its standard error in LOG (the
# rule's log file, which names its cell, replication and chain); when the
# command fails, shows that log on standard error, so that the failed rule
# reports the program's own message, and exits with the command's status.
log=$1
shift
mkdir -p "$(dirname "$log")"
"$@" 2> "$log"
status=$?
if [ "$status" -ne 0 ]; then
  echo "$1 failed with status $status:" >&2
  cat "$log" >&2
fi
exit "$status"
