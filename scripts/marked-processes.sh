#!/usr/bin/env bash
# Prints "PID COMMAND LINE" of every process whose environment holds the entry NAME=VALUE, but for
# this script's own process and the PIDs given after it. A run marks what it starts with such an
# entry (children inherit it), so this finds whatever is still running of it, daemons included.
#   marked-processes.sh NAME=VALUE [PID...]
set -u
mark=$1
shift
skip=" $$ $* "
for dir in /proc/[0-9]*; do
  pid=${dir#/proc/}
  [[ $skip == *" $pid "* ]] && continue
  # Bash builtins only, so that the search starts no process that carries the mark.
  mapfile -d '' environment 2>/dev/null <"$dir/environ" || continue
  for entry in "${environment[@]}"; do
    if [ "$entry" = "$mark" ]; then
      mapfile -d '' command 2>/dev/null <"$dir/cmdline"
      echo "$pid ${command[*]}"
      break
    fi
  done
done
exit 0
