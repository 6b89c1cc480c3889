# Shared by the scripts that play the real game from a fresh save (an empty
# home folder): sourced after they set game, closer and out and entered the
# virtual X server.
source "$(dirname "${BASH_SOURCE[0]}")/driver.sh"

export HOME="$out/home"
export XDG_DATA_HOME="$HOME/.local/share"
rm -rf "$HOME"
mkdir -p "$HOME"
export SDL_AUDIODRIVER=dummy
cd "$(dirname "$game")"  # where the game finds its assets
