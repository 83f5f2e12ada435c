# Shared by the scripts: sourced, not run.

# The folder that holds the cached cross-built dependencies (wxWidgets for
# MSW, GoogleTest for Windows): $KLEM_WXMSW_CACHE when set, else
# /var/cache/klem-installer when it can be written, else the user's cache.
klem_cache_dir() {
  local system=/var/cache/klem-installer
  if [ -n "${KLEM_WXMSW_CACHE:-}" ]; then
    echo "$KLEM_WXMSW_CACHE"
  elif mkdir -p "$system" 2>/dev/null && [ -w "$system" ]; then
    echo "$system"
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/klem-installer"
  fi
}
