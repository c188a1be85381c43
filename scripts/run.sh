#!/usr/bin/env bash
# Installs what is missing, builds, prepares the data folder, and starts Kestravion.
set -euo pipefail

# A relative data root names a folder under the one the script was started
# in, as it does for the program. The script works in the checkout and the
# program in its own folder, so both get the absolute folder.
if [ -n "${KESTRAVION_DATA_ROOT-}" ] && [[ $KESTRAVION_DATA_ROOT != /* ]]; then
    # The x keeps a trailing newline of the folder's name.
    if ! start_folder=$(pwd -P && echo x); then
        echo "The folder run.sh was started in cannot be read, so the relative KESTRAVION_DATA_ROOT names no folder." >&2
        exit 1
    fi
    export KESTRAVION_DATA_ROOT="${start_folder%$'\nx'}/$KESTRAVION_DATA_ROOT"
fi
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
bash scripts/build.sh

# The data folder is $KESTRAVION_DATA_ROOT (default /var/lib) + /Brimost/Kestravion.
# The station's users share it through its group: folders 2770 (setgid, so new
# files take the folder's group), files 0660, nothing for other users.
# KESTRAVION_GROUP names that group; the default is the user's own group.
if [ "${KESTRAVION_DATA_ROOT+set}" = set ] && [ -z "$KESTRAVION_DATA_ROOT" ]; then
    echo "KESTRAVION_DATA_ROOT is set but empty; unset it or name a folder." >&2
    exit 1
fi
data_root=${KESTRAVION_DATA_ROOT:-/var/lib}
maker_folder="$data_root/Brimost"
data_folder="$maker_folder/Kestravion"
owner=$(id -un)
group=${KESTRAVION_GROUP:-$(id -gn)}

# Sets the array "run" to the prefix that may change $1: nothing when the user
# can write to its nearest existing folder, sudo otherwise.
choose_runner() {
    local path=$1
    while [ ! -e "$path" ]; do path=$(dirname "$path"); done
    if [ -w "$path" ] || [ "$(id -u)" -eq 0 ]; then
        run=()
    elif command -v sudo >/dev/null 2>&1; then
        run=(sudo)
    else
        echo "$path is not writable and sudo is missing: create $data_folder as root." >&2
        exit 1
    fi
}

# Creates the maker's folder and the data folder where missing. Existing
# folders keep their owner and modes.
prepare_data_folder() {
    local folder
    for folder in "$maker_folder" "$data_folder"; do
        [ -d "$folder" ] && continue
        choose_runner "$folder"
        "${run[@]}" mkdir -p "$folder"
        "${run[@]}" chown "$owner:$group" "$folder"
        "${run[@]}" chmod 2770 "$folder"
    done
}

# Copies $1 into the data folder as $2, only when no file of that name is
# there: an existing database is never replaced.
install_data_file() {
    local source=$1 target="$data_folder/$2"
    [ -e "$target" ] && return 0
    choose_runner "$target"
    "${run[@]}" cp --no-clobber "$source" "$target"
    "${run[@]}" chown "$owner:$group" "$target"
    "${run[@]}" chmod 0660 "$target"
}

prepare_data_folder
# The database installed with the program; an existing one is never replaced.
install_data_file "${KESTRAVION_BUILD_DIR:-build}/default.sqlite" default.sqlite
echo "Data folder: $data_folder"

# The program's folder (with its "languages" beside it) is its working folder.
exec "${KESTRAVION_BUILD_DIR:-build}/kestravion" "$@"
