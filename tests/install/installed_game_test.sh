#!/usr/bin/env bash
# The installed game: `cmake --install` into a temporary prefix lays out the program,
# its data, the desktop entry, icons and metainfo; the installed program then plays
# Level1 headless from its own share/vantor and writes only into the user's XDG data
# directory, never beside itself.
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/vantor share/applications/vantor.desktop share/metainfo/vantor.metainfo.xml \
  share/icons/hicolor/256x256/apps/vantor.png share/icons/hicolor/scalable/apps/vantor.svg \
  share/vantor/ProjectSettings/InputManager.asset share/vantor/content/scenes/build.json \
  share/vantor/content/scenes/Level1.json share/vantor/content/sprites/level/bird_red.png \
  share/vantor/content/sounds/Whoosh.wav; do
  [[ -e "$prefix/$file" ]] || { echo "not installed: $file"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/vantor.desktop"
fi

before="$(cd "$prefix" && find . | sort)"
env -u VANTOR_CONTENT XDG_DATA_HOME="$tmp/xdg" HOME="$tmp/home" \
  "$prefix/bin/vantor" --headless --scene Level1 --seconds 2 --report "$tmp/report.json" >"$tmp/log" 2>&1 ||
  { cat "$tmp/log"; exit 1; }
after="$(cd "$prefix" && find . | sort)"
[[ "$before" == "$after" ]] || { echo "the installed game wrote into its prefix:"; diff <(echo "$before") <(echo "$after"); exit 1; }
[[ -f "$tmp/xdg/vantor/prefs.db" ]] || { echo "no preference store in the XDG data directory"; ls -R "$tmp"; exit 1; }

python3 - "$tmp/report.json" "$prefix/share/vantor/content" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
problems = []
if report["content"].rstrip("/") != sys.argv[2]:
    problems.append(f"content came from {report['content']}, not the prefix")
if report["scene"]["name"] != "Level1":
    problems.append(f"ended in {report['scene']['name']}")
if report["log"]["error"] != 0:
    problems.append(f"{report['log']['error']} error lines")
if not any(o.get("id") == "bird1" for o in report["objects"]):
    problems.append("Level1's bird is missing")
if problems:
    sys.exit("; ".join(problems))
PY
echo "installed game ok"
