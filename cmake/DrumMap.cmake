# Compiles the drum map from ../shared/data into the build (filled in with the engine).
set(ZELTVESK_DRUM_MAP_CPP "")
