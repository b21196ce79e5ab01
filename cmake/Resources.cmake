# The compiled-in resource sets (filled in with the content library).
add_library(zeltvesk_resources INTERFACE)
