#!/usr/bin/env bash
# Prints a project with the render node's image size changed, for the small copies of the example.
#   small_project.sh PROJECT WIDTH HEIGHT
set -eu
[ $# -eq 3 ] || { echo "usage: small_project.sh PROJECT WIDTH HEIGHT" >&2; exit 2; }
sed -e "s/^\(\t*image_width = \)\"[0-9]*\"$/\1\"$2\"/" \
  -e "s/^\(\t*image_height = \)\"[0-9]*\"$/\1\"$3\"/" "$1"
