#!/usr/bin/env bash
# Unpacks Debian's source package of AGG, the version of the installed
# libagg-dev, with Debian's patches applied, into DIR/agg-<version>, and prints
# that path. The deb-src entries are the machine's own Debian entries with the
# type changed, kept in a private list directory under DIR: the system's apt
# configuration is not touched. Does nothing when the tree is already there.
#   fetch-agg-source.sh DIR
set -euo pipefail
dir="$(realpath -m "$1")"
version="$(dpkg-query -W -f='${source:Version}' libagg-dev)"
tree="$dir/agg-${version#*:}"  # no epoch colon in paths
if [ -f "$tree/.unpacked" ]; then echo "$tree"; exit 0; fi

apt="$dir/apt"
rm -rf "$apt" "$tree"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$dir/download"
# deb822 files: every "Types: deb" stanza becomes a source stanza; one-line
# lists: every "deb " line.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed -E 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$f" > "$apt/sources.list.d/$(basename "$f")"
done
: > "$apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n -E 's/^deb(\s)/deb-src\1/p' "$f" >> "$apt/sources.list"
done
opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
      -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root"
      -o "Acquire::Languages=none")
apt-get "${opts[@]}" -qq update >&2
(cd "$dir/download" && apt-get "${opts[@]}" -qq source --download-only "agg=$version" >&2)
dsc="$(ls "$dir/download"/agg_*.dsc | head -1)"
# Debian's patches are applied by the unpacking itself.
dpkg-source --no-check -x "$dsc" "$tree" >&2
touch "$tree/.unpacked"
echo "$tree"
