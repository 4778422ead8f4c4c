#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium (web/test/web_test.mjs, then the daily
# run, its shared link and the replay it opens: web/test/daily_test.mjs). Screenshots
# and the size and start-up report land in build-web/test-output.
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(scripts/build-web.sh | tail -1)
(cd web/test && npm ci --no-audit --no-fund --loglevel=error)
node web/test/web_test.mjs "$site" build-web/test-output
node web/test/daily_test.mjs "$site" build-web/test-output
