# Writes the configure-time Exec quoting of ARGUMENT to OUT, for the test that holds it against
# the programs' own quoting.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/DesktopEntry.cmake)
valtura_desktop_exec_argument(exec "${ARGUMENT}")
file(WRITE "${OUT}" "${exec}")
