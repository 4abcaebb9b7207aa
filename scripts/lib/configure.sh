# Configures a build preset unless its build tree is already configured from the same presets. Once a
# tree is configured, the build itself configures again when a CMakeLists.txt or cmake/ file changes;
# what it does not watch are the presets, so a hash of them decides. Needs: the checkout as the current
# folder.
configure_preset() {
  local preset="$1" tree="build/$1" stamp presets=(CMakePresets.json)
  [[ -f CMakeUserPresets.json ]] && presets+=(CMakeUserPresets.json)
  stamp="$(cat "${presets[@]}" | sha256sum | cut -d' ' -f1)"
  if [[ -f "$tree/build.ninja" && -f "$tree/CMakeCache.txt" &&
        "$(cat "$tree/.configured-presets" 2>/dev/null)" == "$stamp" ]]; then
    return 0
  fi
  rm -f "$tree/.configured-presets"
  cmake --preset "$preset" >/dev/null
  echo "$stamp" >"$tree/.configured-presets"
}
