# The SQL window's runner also runs on the Oracle provider against the client-library double
# (built by tests/dac/extra.cmake).
add_dependencies(test_workbench ocidouble)
target_compile_definitions(test_workbench PRIVATE VERRANDEL_OCI_DOUBLE="$<TARGET_FILE:ocidouble>")
