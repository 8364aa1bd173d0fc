#!/usr/bin/env bash
# Ten kills with SIGKILL at random moments of a monkey run; every start after a kill must find
# the store intact with the last saved marker and boot to the menu (see scripts/killtest.sh).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
exec bash "$root/scripts/killtest.sh" 10 "$1" 2
