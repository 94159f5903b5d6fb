#!/usr/bin/env bash
# Checks the layers of src/ from its #include lines: each folder may include
# only the folders its row below allows. Bottom up:
#
#   foundation <- bridge, ipc <- platform (the interface) <- commands <- shell
#   <- remote, host, extension
#
# Inside commands: page/ (the base class, what a command sees of its window
# controller, the page's arguments and events) under the areas of script
# classes, each of which sees only itself and page/; the table of configurable
# classes at the top sees them all. Outside, "commands" stands for all of it.
#
# The host's serving layer (host/serving) answers web processes below the
# shell: it sees the shell's main window only through its own
# MainWindowSource, which the host program gives it.
#
# The backends (platform/fake, linux, gtk) sit under the interface: they see
# it and foundation, and only the two programs (host, extension) pick them.
# The desktop backend (gtk) builds on the display-independent one (linux).
# The reference generator reads the commands' export tables.
# The fake backend also drives a page through the bridge, as the engine does.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

commands_areas="commands/app commands/window commands/menus commands/storage commands/system"
commands_all="commands commands/page $commands_areas"

declare -A allowed=(
  [foundation]="foundation"
  [bridge]="foundation bridge"
  [ipc]="foundation ipc"
  [platform]="foundation platform"
  [platform/fake]="foundation bridge platform platform/fake"
  [platform/linux]="foundation platform platform/linux"
  [platform/gtk]="foundation platform platform/linux platform/gtk"
  [commands/page]="foundation bridge platform commands/page"
  [commands]="foundation bridge platform $commands_all"
  [shell]="foundation bridge platform $commands_all shell"
  # The build-time writer of the page reference, over the commands' tables.
  [reference]="foundation bridge platform $commands_all reference"
  [remote]="foundation ipc platform remote"
  [host/serving]="foundation ipc platform remote host/serving"
  [host]="foundation ipc platform platform/gtk platform/linux $commands_all shell remote host host/serving host/subcommands"
  [host/subcommands]="foundation ipc platform platform/gtk platform/linux $commands_all shell remote host host/subcommands"
  [extension]="foundation bridge ipc platform platform/gtk platform/linux $commands_all shell remote extension"
)
for area in $commands_areas; do
  allowed[$area]="foundation bridge platform commands/page $area"
done

violations=0
cd "$root/src"
while IFS= read -r -d '' file; do
  from="$(dirname "$file")"
  from="${from#./}"
  if [ -z "${allowed[$from]+set}" ]; then
    echo "check-layers: $file: the folder $from has no row in the table" >&2
    violations=$((violations + 1))
    continue
  fi
  while IFS=: read -r line target; do
    to="$(dirname "$target")"
    if [[ " ${allowed[$from]} " != *" $to "* ]]; then
      echo "check-layers: src/${file#./}:$line: $from may not include $target" >&2
      violations=$((violations + 1))
    fi
  done < <(awk '/^[ \t]*#[ \t]*include[ \t]*"[^"]*\/[^"]*"/ { split($0, part, "\""); print FNR ":" part[2] }' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.def' \) -print0)

if [ "$violations" -gt 0 ]; then
  echo "check-layers: $violations include(s) against the layers" >&2
  exit 1
fi
echo "check-layers: every include follows the layers"
