# The asset manifest's reader under libFuzzer.
virnak_add_fuzzer(NAME asset_manifest_fuzz SOURCES asset_manifest_fuzz.cpp LIBS app_asset_manifest)
