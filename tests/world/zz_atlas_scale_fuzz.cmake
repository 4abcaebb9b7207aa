# The display-scale lines of actor atlases under libFuzzer.
virnak_add_fuzzer(NAME atlas_scale_fuzz SOURCES atlas_scale_fuzz.cpp LIBS app_world)
