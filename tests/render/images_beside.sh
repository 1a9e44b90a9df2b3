#!/usr/bin/env bash
# Copies the images a project names by a bare name, from beside the project, into a folder: a
# copy of the project elsewhere takes its images from its own folder, as on another machine.
#   images_beside.sh PROJECT FOLDER
set -eu
[ $# -eq 2 ] || { echo "usage: images_beside.sh PROJECT FOLDER" >&2; exit 2; }
for name in $(sed -n 's/^\t*[a-z_]*_image = "\([^"/]*\.[A-Za-z]\+\)"$/\1/p' "$1" | sort -u); do
  cp "$(dirname "$1")/$name" "$2/"
done
