#!/usr/bin/env bash
# Builds the web version and serves it on http://127.0.0.1:${PORT:-8080}/ (Ctrl-C stops).
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(scripts/build-web.sh | tail -1)
port=${PORT:-8080}
echo "Ringblade: http://127.0.0.1:$port/"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
