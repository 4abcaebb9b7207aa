# The Windows program's tests under Wine, run from the Linux build: the driver cross-builds the
# preset "win32" (build/win32) and runs its test program under Wine on the test display, holding the
# display's lock like the other tests that show windows there.
add_test(NAME win32_host_under_wine
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/run_under_wine.sh
          ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/build/win32 ${CMAKE_BINARY_DIR}/generated/icon/virnak.ico)
set_tests_properties(win32_host_under_wine PROPERTIES LABELS win32 SKIP_RETURN_CODE 77 TIMEOUT 600
  RESOURCE_LOCK test_display)
