# The Oracle logon dialog connects through the client-library test double of the database access
# tests.
add_dependencies(test_ui ocidouble)
target_compile_definitions(test_ui PRIVATE VERRANDEL_OCI_DOUBLE="$<TARGET_FILE:ocidouble>")

# One run of the real program on a real X server (Xvfb), driven by xdotool: its own program,
# started through scripts/xvfb-run-gui, not part of test_ui.
get_target_property(ui_test_sources test_ui SOURCES)
list(FILTER ui_test_sources EXCLUDE REGEX "/xvfb/")
set_property(TARGET test_ui PROPERTY SOURCES ${ui_test_sources})
add_executable(test_gui_xvfb "${CMAKE_CURRENT_LIST_DIR}/xvfb/GuiXvfbRunTest.cpp")
target_link_libraries(test_gui_xvfb PRIVATE verrandel_test_support)
add_dependencies(test_gui_xvfb verrandel)
add_test(NAME GuiXvfbRun COMMAND "${CMAKE_SOURCE_DIR}/scripts/xvfb-run-gui" "$<TARGET_FILE:test_gui_xvfb>")
set_tests_properties(GuiXvfbRun PROPERTIES LABELS ui TIMEOUT 600 ENVIRONMENT
  "VERRANDEL_TEST=1;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/xvfb/lsan.supp")
